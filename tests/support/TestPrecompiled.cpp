// Compiles the precompiled header of the tests (TestPrecompiled.h); it has no code of its own.
