// What std::terminate does in gyrandel.exe. The runtime's default handler writes the type of the
// uncaught exception to stderr (which a windowed program does not have), and naming that type
// links the C++ demangler, about a tenth of the exe. The link (app/CMakeLists.txt) sends the
// runtime's reference to that handler here instead; the outcome stays the same: abort().
#include <cstdlib>

extern "C" [[noreturn]] void __wrap__ZN9__gnu_cxx27__verbose_terminate_handlerEv() {
  std::abort();
}
