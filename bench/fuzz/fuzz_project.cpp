// Fuzzes the project reader: any bytes either load or are refused with the program's
// own error, and whatever loads is written back and read again without change.
#include <cstdio>
#include <cstdlib>

#include "DeckDataModel.h"
#include "jsontext.h"
#include "quilloryerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TDeckProject project;
  try {
    project.FromJSONString(DecodeJsonFileText(bytes));
  } catch (const QuilloryError&) {
    return 0;  // refused with a message for the user: fine
  }
  // Anything else raised escapes and is reported as a crash.

  const QString text = project.ToJSONString();
  TDeckProject again;
  again.FromJSONString(text);
  if (again.ToJSONString() != text || again.FrontImages != project.FrontImages ||
      again.TemplateName != project.TemplateName || again.BackImagePath != project.BackImagePath) {
    std::fprintf(stderr, "a loaded project does not read back as it was written\n");
    std::abort();
  }
  return 0;
}
