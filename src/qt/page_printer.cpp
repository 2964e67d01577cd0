/*
 * Prints the page in two asynchronous steps. Print lays out the sheet, picks a printer through the
 * injected choice or ChoosePrinter, and asks the engine for a PDF of the page with that layout.
 * The engine's callback hands the PDF to PrintPdf, which renders each PDF page to an image, paints
 * it over the whole sheet and adds the footer. busy_ is set from the request until the callback,
 * so a Print in between does nothing.
 */
#include "page_printer.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWebEnginePage>
#include <memory>

namespace folivra {
namespace {

// In device pixels this becomes 19.05 / 25.4 × resolution; at 1200 dpi that is 900 pixels.
constexpr qreal kMarginMm = 19.05;
// Pages are drawn from the engine's layout at this resolution: sharp on paper, small in memory.
constexpr int kRenderDpi = 200;

void SetUpPage(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                           QPageLayout::Millimeter);
}

// Draws the footer's one line in the bottom margin, starting at the left margin.
void DrawFooter(QPainter& painter, const QRectF& paper, qreal margin, const QString& footer) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF area(paper.left() + margin, paper.bottom() - margin, paper.width() - 2 * margin,
                      margin);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, footer);
}

}  // namespace

PagePrinter::PagePrinter(QWebEnginePage& page, QWidget& dialogOwner)
    : QObject(&page), page_(page), dialogOwner_(dialogOwner) {}

void PagePrinter::Print(bool withDialog, const QString& footer) {
    if (busy_) return;  // one print at a time; a second click while laying out is ignored
    // Shared with the callback so the printer outlives Print until the PDF arrives.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    SetUpPage(*printer);
    // A cancelled choice returns before busy_ is set and emits no Printed.
    if (!(choice_ ? choice_(*printer, withDialog) : ChoosePrinter(*printer, withDialog))) return;
    busy_ = true;
    page_.printToPdf(
        [this, printer, footer](const QByteArray& pdf) {
            busy_ = false;
            // The engine hands over an empty PDF when it failed to lay the page out.
            if (pdf.isEmpty()) {
                emit Printed(false);
                return;
            }
            PrintPdf(pdf, *printer, footer);
        },
        printer->pageLayout());
}

bool PagePrinter::ChoosePrinter(QPrinter& printer, bool withDialog) {
    // Without a dialog, the printer is used as set up only if some printer exists; with none, the
    // dialog opens anyway.
    if (!withDialog && !QPrinterInfo::availablePrinters().isEmpty()) return true;
    QPrintDialog dialog(&printer, &dialogOwner_);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    return dialog.exec() == QDialog::Accepted;
}

void PagePrinter::PrintPdf(const QByteArray& pdf, QPrinter& printer, const QString& footer) {
    // QBuffer needs a non-const byte array, so the PDF is copied.
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) {
        emit Printed(false);
        return;
    }
    // The PDF already carries the margins of the layout given to printToPdf, so the painter covers
    // the whole paper and the image fills it.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        emit Printed(false);
        return;
    }
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const qreal margin = kMarginMm / 25.4 * printer.resolution();
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) printer.newPage();
        const QSizeF points = document.pagePointSize(i);
        // An A4 page of 595 × 842 points renders at 200 dpi to 1653 × 2339 pixels.
        const QSize pixels = (points * kRenderDpi / 72.0).toSize();
        const QImage image = document.render(i, pixels);
        painter.drawImage(paper, image);
        DrawFooter(painter, paper, margin, footer);
    }
    painter.end();
    emit Printed(true);
}

}  // namespace folivra
