// Draws the program's icon, the emblem on a light tile, as an SVG and as PNGs
// of the usual sizes, in the icon theme's folders (scalable/apps,
// 48x48/apps, ...): kelo_icons OUTPUT_FOLDER NAME.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

#include "HeadlessGui.h"
#include "Look.h"

namespace {

// A tile, so the black emblem shows on dark panels too.
void PaintIcon(QPainter& painter, double size) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xf4, 0xf4, 0xec));
  const double corner = size * 0.18;
  painter.drawRoundedRect(QRectF(0, 0, size, size), corner, corner);
  const double margin = size * 0.08;
  painter.translate(margin, margin);
  kelo::ui::PaintEmblem(painter, size - 2 * margin);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Použití: kelo_icons VÝSTUPNÍ_SLOŽKA NÁZEV\n");
    return 2;
  }
  const auto application = kelo::ui::StartHeadlessGui();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString name = QString::fromLocal8Bit(argv[2]);

  QSvgGenerator svg;
  svg.setFileName(out.filePath(QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg")));
  svg.setTitle(QStringLiteral("KELO"));
  svg.setSize(QSize(256, 256));
  svg.setViewBox(QRect(0, 0, 256, 256));
  if (!out.mkpath(QStringLiteral("scalable/apps"))) return 1;
  {
    QPainter painter(&svg);
    PaintIcon(painter, 256);
  }
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      PaintIcon(painter, size);
    }
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    if (!out.mkpath(folder) || !image.save(out.filePath(folder + u'/' + name + QStringLiteral(".png")))) {
      std::fprintf(stderr, "kelo_icons: %s nelze zapsat\n", qPrintable(out.filePath(folder)));
      return 1;
    }
  }
  return 0;
}
