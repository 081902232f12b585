// The GL driver keeps process-wide allocations until exit; these entries
// name the driver libraries so that what it still holds there is not taken
// for a leak of ours. Leak checking stays on for everything else.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libdbus-1.so\n";
}
