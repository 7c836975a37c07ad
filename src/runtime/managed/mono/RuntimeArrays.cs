namespace Bexil.Runtime
{
    // Arrays that are filled whole right away, on Mono, which zeroes every array.
    static class RuntimeArrays
    {
        internal static T[] Uninitialized<T>(int n) { return new T[n]; }
    }
}
