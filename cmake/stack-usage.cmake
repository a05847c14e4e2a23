# Per-function stack usage of the plug-in's code, for tests/stack: GCC
# writes a .su file beside each object of the formatter library and of the
# plug-in's own source, one line per function with its frame in bytes. The
# flag changes no generated code.
target_compile_options(limbnum PRIVATE -fstack-usage)
target_compile_options(numora PRIVATE -fstack-usage)
