#include "ReportPdf.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

#include "HeadlessGui.h"
#include "ReportPainter.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

namespace kelo::ui {
namespace {

constexpr int kDotsPerInch = 300;
// The margins a common printer cannot print on.
constexpr double kMarginMillimetres = 6.35;

}  // namespace

Status WriteReportPdf(const ReportContent& content, const std::filesystem::path& file, FileSystem& fs) {
  const auto application = StartHeadlessGui();
  const auto failed = [&] { return Status::Error(Filled(Translated("Soubor %1 nelze zapsat."), file.string())); };
  // Drawn in memory and then written through the file-system seam, so that a
  // failed write leaves the previous report whole rather than a cut one.
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pdf);
    writer.setResolution(kDotsPerInch);
    writer.setTitle(QString::fromStdString(ReportTitle(content)));
    writer.setCreator(QStringLiteral("KELO"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres,
                                               kMarginMillimetres),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) return failed();
    PaintReport(painter, writer, content);
    if (!painter.end()) return failed();
  }
  const QByteArray& bytes = pdf.buffer();
  return WriteFilesAtomically({{file, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))}}, fs);
}

}  // namespace kelo::ui
