using System.Runtime.CompilerServices;

// The binder's case suite and its benchmark call the binder directly.
[assembly: InternalsVisibleTo("bexil-binder-cases")]
[assembly: InternalsVisibleTo("bexil-binder-bench")]
