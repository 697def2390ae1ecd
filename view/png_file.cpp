/*
 * Encodes the picture to PNG in memory, then hands the bytes to the whole-file writer; an encoding
 * failure returns before any file is touched.
 */
#include "view/png_file.h"

#include <QBuffer>
#include <QByteArray>

#include "track/whole_file.h"

namespace view {

std::string writePng(const QImage& image, const std::string& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return "the picture could not be encoded as PNG";
  return track::writeWholeFile(path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace view
