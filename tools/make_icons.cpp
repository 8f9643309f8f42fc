// Renders res/trimdeck.svg into the PNGs of the desktop and the Windows .ico:
//   make_icons SVG OUTPUT_FOLDER
// writes trimdeck-N.png for N in 16 24 32 48 64 128 256, and trimdeck.ico with 13 images: 16, 24,
// 32 and 48 pixels in 16 colours, 256 colours and 32-bit colour with alpha, and 256 pixels in
// 32-bit colour (stored as PNG, as Windows expects for that size).
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

QImage Render(QSvgRenderer& svg, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, and the parts the drawing leaves untouched must have
  // alpha 0, since DibImage builds its transparency mask from them.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter);
  return image;
}

// The 16 colours of the standard Windows palette.
QList<QRgb> SixteenColours() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// A 6x6x6 colour cube and 40 greys.
QList<QRgb> TwoHundredFiftySixColours() {
  QList<QRgb> colours;
  // Six levels in steps of 51 reach exactly 255 (5 * 51), giving 216 entries; the 40 greys fill
  // the table to 256. Index 0 is black, which DibImage relies on for transparent pixels.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) colours.append(qRgb(r * 51, g * 51, b * 51));
  for (int i = 0; i < 40; ++i) colours.append(qRgb(i * 255 / 39, i * 255 / 39, i * 255 / 39));
  return colours;
}

// The bytes go out low first whatever the host's order, as the icon format requires.
void Put16(QByteArray& out, quint16 value) {
  const quint16 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&le), 2);
}
void Put32(QByteArray& out, quint32 value) {
  const quint32 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&le), 4);
}

// Bytes in one row of pixels, padded to a multiple of four: 24 pixels at 4 bits are 96 bits, so 12
// bytes, while a 16-pixel mask row needs 2 bytes and takes 4.
int RowBytes(int width, int bits) {
  return ((width * bits + 31) / 32) * 4;
}

// A DIB image of an .ico: header, palette, colour bits and the 1-bit transparency mask, rows
// bottom-up.
QByteArray DibImage(const QImage& argb, int bits) {
  const int size = argb.width();
  QByteArray out;
  QImage indexed;
  QList<QRgb> palette;
  if (bits != 32) {
    palette = bits == 4 ? SixteenColours() : TwoHundredFiftySixColours();
    // Going through RGB32 drops the alpha, so colours are matched on RGB alone. Passing the
    // palette in keeps the indices in step with the table written below.
    indexed = argb.convertToFormat(QImage::Format_RGB32)
                  .convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
  }
  const int colourRow = RowBytes(size, bits);
  const int maskRow = RowBytes(size, 1);
  Put32(out, 40);
  Put32(out, static_cast<quint32>(size));
  // The height counts the colour rows and the mask rows together, so a 16-pixel image states 32.
  Put32(out, static_cast<quint32>(size * 2));
  Put16(out, 1);
  Put16(out, static_cast<quint16>(bits));
  Put32(out, 0);
  Put32(out, static_cast<quint32>((colourRow + maskRow) * size));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, static_cast<quint32>(palette.size()));
  Put32(out, 0);
  // Entries are stored blue, green, red and a zero byte. At 32 bits the palette is empty and
  // nothing is written.
  for (const QRgb colour : palette) {
    out.append(static_cast<char>(qBlue(colour)));
    out.append(static_cast<char>(qGreen(colour)));
    out.append(static_cast<char>(qRed(colour)));
    out.append('\0');
  }
  for (int y = size - 1; y >= 0; --y) {
    QByteArray row(colourRow, '\0');
    for (int x = 0; x < size; ++x) {
      const QRgb pixel = argb.pixel(x, y);
      // Alpha 127 counts as transparent and 128 as opaque; the mask below must use the same limit.
      const bool transparent = qAlpha(pixel) < 128;
      if (bits == 32) {
        row[x * 4] = static_cast<char>(qBlue(pixel));
        row[x * 4 + 1] = static_cast<char>(qGreen(pixel));
        row[x * 4 + 2] = static_cast<char>(qRed(pixel));
        row[x * 4 + 3] = static_cast<char>(qAlpha(pixel));
      } else {
        // Index 0 is black in both palettes. Windows combines the colour with the background by
        // XOR where the mask is set, so another colour would tint what shows through.
        const int index = transparent ? 0 : indexed.pixelIndex(x, y);
        if (bits == 8) {
          row[x] = static_cast<char>(index);
        } else {
          // Two pixels share a byte, the left one in the high half: x = 5 lands in the low half of
          // byte 2. The OR needs the row to start zeroed.
          row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
      }
    }
    out.append(row);
  }
  for (int y = size - 1; y >= 0; --y) {
    QByteArray row(maskRow, '\0');
    for (int x = 0; x < size; ++x) {
      if (qAlpha(argb.pixel(x, y)) < 128) {
        // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10 sets 0x20
        // in byte 1.
        row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
    out.append(row);
  }
  return out;
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct IconImage {
  int size;
  int bits;
  QByteArray data;
};

QByteArray Ico(const std::vector<IconImage>& images) {
  QByteArray out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<quint16>(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image: 214 for 13 images.
  quint32 offset = static_cast<quint32>(6 + 16 * images.size());
  for (const IconImage& image : images) {
    // One byte cannot hold 256, so the format writes that size as 0.
    out.append(static_cast<char>(image.size >= 256 ? 0 : image.size));
    out.append(static_cast<char>(image.size >= 256 ? 0 : image.size));
    out.append(static_cast<char>(image.bits == 4 ? 16 : 0));
    out.append('\0');
    Put16(out, 1);
    Put16(out, static_cast<quint16>(image.bits));
    Put32(out, static_cast<quint32>(image.data.size()));
    Put32(out, offset);
    offset += static_cast<quint32>(image.data.size());
  }
  // The data must follow in the order of the entries, because the offsets were summed that way.
  for (const IconImage& image : images) out.append(image.data);
  return out;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  // Constructed before the count is checked, as Qt removes the options it recognises from argc and
  // argv.
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons SVG OUTPUT_FOLDER\n");
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "make_icons: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    if (!Write(QStringLiteral("%1/trimdeck-%2.png").arg(folder).arg(size),
               Png(Render(svg, size)))) {
      std::fprintf(stderr, "make_icons: cannot write the %d pixel PNG\n", size);
      return 1;
    }
  }
  std::vector<IconImage> images;
  for (const int size : {16, 24, 32, 48}) {
    const QImage image = Render(svg, size);
    for (const int bits : {4, 8, 32}) images.push_back({size, bits, DibImage(image, bits)});
  }
  images.push_back({256, 32, Png(Render(svg, 256))});
  if (!Write(folder + QStringLiteral("/trimdeck.ico"), Ico(images))) {
    std::fprintf(stderr, "make_icons: cannot write trimdeck.ico\n");
    return 1;
  }
  return 0;
}
