namespace Bexil.Runtime.Binding
{
    static class Limits
    {
        // The most entries any of the binder's caches keeps: a caller asking
        // for ever new names or types cannot make them grow without end.
        internal const int Cache = 16384;
    }
}
