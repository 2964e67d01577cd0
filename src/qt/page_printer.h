#pragma once

#include <QObject>
#include <QString>

class QPrinter;
class QWebEnginePage;
class QWidget;

namespace folivra {

// Prints the document on screen: portrait, 19.05 mm margins on every side, an empty header and
// the footer text at the foot of every page. The engine lays the document out into a PDF; each
// of its pages is then drawn on the printer with the footer in the bottom margin.
//
// Without a dialog the document goes to the default printer. When the machine has no printer at
// all, the print dialog opens instead, which offers printing to a PDF file. For tests, the
// environment variable FOLIVRA_TEST_PRINT_PDF names a PDF file that takes every print, dialog or
// not.
class PagePrinter : public QObject {
    Q_OBJECT
  public:
    PagePrinter(QWebEnginePage& page, QWidget& dialogOwner);

    void Print(bool withDialog, const QString& footer);

  signals:
    void Printed(bool ok);

  private:
    void PrintPdf(const QByteArray& pdf, QPrinter& printer, const QString& footer);

    QWebEnginePage& page_;
    QWidget& dialogOwner_;
    bool busy_ = false;
};

}  // namespace folivra
