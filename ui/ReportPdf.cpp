/*
 * Writes a consultation report as an A4 portrait PDF at 300 dpi with 6.35 mm margins, and
 * PaintReport does the drawing. When no Qt application is running, as with a command-line tool, it
 * starts a temporary GUI application for the duration of the call. That application uses the
 * offscreen platform unless a platform was already chosen.
 */
#include "ReportPdf.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

#include "ReportPainter.h"

namespace kelo::ui {
namespace {

constexpr int kDotsPerInch = 300;
// The margins a common printer cannot print on.
constexpr double kMarginMillimetres = 6.35;

}  // namespace

Status WriteReportPdf(const ReportContent& content, const std::filesystem::path& file) {
  std::unique_ptr<QGuiApplication> application;
  if (!QCoreApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication needs argc and argv to stay valid for as long as it exists.
    static int argc = 1;
    static char name[] = "kelo-cli";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QGuiApplication>(argc, argv);
  }
  const QString path = QString::fromStdString(file.string());
  const auto failed = [&] { return Status::Error("Soubor " + file.string() + " nelze zapsat."); };
  {
    // Scoped so that the painter and writer finish the file before success is returned.
    QPdfWriter writer(path);
    writer.setResolution(kDotsPerInch);
    writer.setTitle(QStringLiteral("KONZULTACE ") + QString::fromStdString(content.name));
    writer.setCreator(QStringLiteral("KELO"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres,
                                               kMarginMillimetres),
                                     QPageLayout::Millimeter));
    QPainter painter;
    // A file that cannot be opened for writing shows up here as a failed begin.
    if (!painter.begin(&writer)) return failed();
    PaintReport(painter, writer, content);
    if (!painter.end()) return failed();
  }
  return Status::Ok();
}

}  // namespace kelo::ui
