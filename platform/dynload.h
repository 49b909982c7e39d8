// Loading a shared library that lies beside the running executable.
#pragma once

// Loads the named library from the executable's own folder only, never through a
// search path; gives null on failure.
void* LoadLibraryA(const char* name);
// The entry of that name, or null.
void* GetProcAddress(void* library, const char* name);
