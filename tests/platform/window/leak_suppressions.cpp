// The GL driver keeps process-wide allocations until exit. GraphicsDevice
// keeps the driver mapped, so leak checking stays on for these tests and
// sees that memory as the driver's; these entries name the driver libraries
// so that anything it still reports there is not taken for a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libdbus-1.so\n";
}
