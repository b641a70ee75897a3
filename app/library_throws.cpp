// How the standard containers and strings report a failure in gyrandel.exe. The runtime's own
// versions throw std::length_error, std::out_of_range and their kin, whose messages are held in
// the old reference-counted std::string; that brings the whole of that second string class into
// the exe (about 50 KB with its unwinding tables, which the linker cannot drop piece by piece).
// These take their place at link time: the same messages, in an exception of our own that
// derives from std::exception, which is all the program catches (toolkit/error_report.cpp).
#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

class LibraryFailure : public std::exception {
 public:
  explicit LibraryFailure(std::string what) : what_(std::move(what)) {}
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string what_;
};

// The runtime's messages use only %s, %zu and %%.
std::string Format(const char* format, std::va_list arguments) {
  std::string text;
  for (const char* at = format; *at; ++at) {
    if (at[0] != '%') {
      text += *at;
    } else if (at[1] == 's') {
      text += va_arg(arguments, const char*);
      ++at;
    } else if (at[1] == 'z' && at[2] == 'u') {
      text += std::to_string(va_arg(arguments, std::size_t));
      at += 2;
    } else if (at[1] == '%') {
      text += '%';
      ++at;
    } else {
      text += *at;
    }
  }
  return text;
}

}  // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* what) { throw LibraryFailure(what); }
void __throw_domain_error(const char* what) { throw LibraryFailure(what); }
void __throw_invalid_argument(const char* what) { throw LibraryFailure(what); }
void __throw_length_error(const char* what) { throw LibraryFailure(what); }
void __throw_out_of_range(const char* what) { throw LibraryFailure(what); }
void __throw_runtime_error(const char* what) { throw LibraryFailure(what); }
void __throw_range_error(const char* what) { throw LibraryFailure(what); }
void __throw_overflow_error(const char* what) { throw LibraryFailure(what); }
void __throw_underflow_error(const char* what) { throw LibraryFailure(what); }

void __throw_out_of_range_fmt(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = Format(format, arguments);
  va_end(arguments);
  throw LibraryFailure(std::move(text));
}

}  // namespace std
