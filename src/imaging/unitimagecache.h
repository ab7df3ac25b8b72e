// The process-wide cache of decoded images (working bitmaps), shared by every
// preview, check and export. Safe to call from any thread.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "DeckDataModel.h"

// The largest width and height, in pixels, of a working bitmap.
inline constexpr int WORKING_MAX_DIM = 4000;

// The working bitmap of the file (Format_ARGB32, straight alpha, upright), or a null
// image when the path is empty, no regular file is there, or it cannot be decoded.
// A file is known by its exact path, modification time and size, so a rewritten file
// is decoded again. The pixels are shared with the cache: QImage detaches on write, so
// the caller can never change the cached copy, and a bitmap handed out stays valid
// after the cache drops it. `isOpaque`, when given, tells whether every pixel has
// alpha 255. Two threads asking for the same file at once share one decode.
QImage GetWorkingBitmap(const QString& ImgPath, bool* isOpaque = nullptr);

// The pixels to render `target` pixels from the part of the picture `crop` keeps (the
// whole picture when the box is not Defined). When the render needs fewer pixels than
// the working bitmap has, a JPEG is decoded at the smallest DCT scale that still gives
// them, which is far less work for a card or a thumbnail from a large scan; otherwise
// the working bitmap is used. The choice depends on the file's header, `target` and
// `crop` only, not on what the cache holds, so the same render always starts from the
// same pixels. Crop fractions apply to the result unchanged. Null when the file cannot
// be read.
// With `Once`, a render that no other will repeat (an export's card from a file used
// once) takes what the cache already holds but keeps nothing there: the pixels are
// decoded for it alone and freed when it is done, the same pixels either way.
enum class TBitmapUse { Shared, Once };
QImage GetBitmapForRender(const QString& ImgPath, QSize target, const TCropBox& crop,
                          bool* isOpaque = nullptr, TBitmapUse use = TBitmapUse::Shared);

// The working bitmap if the cache already holds it for this version of the file; it
// never decodes.
QImage PeekWorkingBitmap(const QString& ImgPath, bool* isOpaque = nullptr);

// The same pixels in a bitmap of the caller's own (a deep copy), or a null image.
QImage GetWorkingBitmapCopy(const QString& ImgPath);

// The size the file's working bitmap has, or would have, without decoding it: from the
// cache when the file is there, otherwise from the file's header (turned by its
// orientation tag). An invalid QSize when there is no readable image header. A file
// whose header reads well may still fail to decode.
QSize GetWorkingSize(const QString& ImgPath);

// Drops every entry. Bitmaps already handed out stay valid.
void ClearImageCache();

// The cache keeps at most this many bytes of bitmaps, dropping the least recently used
// first. The default is a quarter of physical memory, at most 4 GiB. A bitmap larger
// than the whole budget is handed out but not kept.
void SetImageCacheBudget(std::int64_t bytes);
std::int64_t ImageCacheBudget();
// The budget the cache starts with: a quarter of physical memory, at most 4 GiB.
std::int64_t DefaultImageCacheBudget();
std::int64_t ImageCacheBytes();
int ImageCacheEntryCount();

// How many times a file was decoded since the program started (for tests and benchmarks).
int ImageCacheDecodeCount();
