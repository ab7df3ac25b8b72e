// libpng's own complaints never reach the command line's standard error. Qt's PNG reader
// hands libpng no error function, so libpng's default one prints "libpng error: …" there
// before the read fails; the command then says in its own words which image it could not
// read. This definition stands in for libpng's png_set_error_fn (the program's own symbol
// comes first for the libraries it loads) and fills in an error function that passes the
// text to Qt's messages, which the command line keeps to itself, then ends the read as
// libpng's default does.
#include <dlfcn.h>
#include <png.h>

#include <QtGlobal>

namespace {
[[noreturn]] void QuietPngError(png_structp png, png_const_charp message) {
  qInfo("libpng: %s", message);
  png_longjmp(png, 1);
}

using TSetErrorFn = void (*)(png_structrp, png_voidp, png_error_ptr, png_error_ptr);

TSetErrorFn LibpngSetErrorFn() {
  static const TSetErrorFn real = [] {
    void* found = dlvsym(RTLD_NEXT, "png_set_error_fn", "PNG16_0");
    if (!found) found = dlsym(RTLD_NEXT, "png_set_error_fn");
    return reinterpret_cast<TSetErrorFn>(found);
  }();
  return real;
}
}  // namespace

extern "C" void png_set_error_fn(png_structrp png, png_voidp errorPtr, png_error_ptr errorFn,
                                 png_error_ptr warningFn) {
  if (const TSetErrorFn real = LibpngSetErrorFn())
    real(png, errorPtr, errorFn ? errorFn : QuietPngError, warningFn);
}
