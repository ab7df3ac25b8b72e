// Whether a PNG's image data would decode, told without building the picture: the
// decoder refuses a file whose critical chunks fail their checksums or whose compressed
// data is broken, while a file whose layout is whole can still carry either.
#pragma once

#include <QString>

enum class TPngData {
  Whole,    // every critical chunk checks and the data inflates to the picture's size
  Broken,   // a checksum or the compressed stream fails: the decoder gives up
  Short,    // the stream ends cleanly before the picture is complete
  NotRead,  // not a PNG, or no image header to size the picture from
};

// Inflates the data through a small buffer, so a check costs no picture-sized memory.
TPngData CheckPngData(const QString& path);

// How far an image check reads a PNG: its chunks' layout only (a file cut short), or also
// its checksums and compressed data to their end, which costs about as long as decoding
// the file.
enum class TPngDepth { Layout, WholeData };
