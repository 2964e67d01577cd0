#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QPrinter;
class QWebEnginePage;
class QWidget;

namespace folivra {

// Prints the document on screen: portrait, 19.05 mm margins on every side, an empty header and
// the footer text at the foot of every page. The engine lays the document out into a PDF; each
// of its pages is then drawn on the printer with the footer in the bottom margin.
//
// Without a dialog the document goes to the default printer. When the machine has no printer at
// all, the print dialog opens instead, which offers printing to a PDF file.
class PagePrinter : public QObject {
    Q_OBJECT
  public:
    PagePrinter(QWebEnginePage& page, QWidget& dialogOwner);

    // Where a print goes: sets the printer up and returns false when the print is cancelled.
    using PrinterChoice = std::function<bool(QPrinter& printer, bool withDialog)>;

    void Print(bool withDialog, const QString& footer);
    // Replaces the reader's own choice (the print dialog when asked for or when the machine has
    // no printer, else the default printer); the test build of the reader prints into a file.
    void SetPrinterChoice(PrinterChoice choice) { choice_ = std::move(choice); }

  signals:
    void Printed(bool ok);

  private:
    void PrintPdf(const QByteArray& pdf, QPrinter& printer, const QString& footer);

    QWebEnginePage& page_;
    QWidget& dialogOwner_;
    bool ChoosePrinter(QPrinter& printer, bool withDialog);

    PrinterChoice choice_;
    bool busy_ = false;
};

}  // namespace folivra
