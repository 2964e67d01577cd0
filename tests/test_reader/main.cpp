// folivra-reader-test: the reader as tests run it. It is the shipped reader with two hooks that
// tests steer through the environment, and it is never installed:
// - FOLIVRA_TEST_REPORT=<file>: the load report, with what the search box and the contents pane
//   show (test_report.h);
// - FOLIVRA_TEST_PRINT_PDF=<file>: every print, at once or with the dialog, goes without a dialog
//   into that PDF file instead of a printer.
#include <QPrinter>
#include <QWebEngineView>

#include "contents_pane.h"
#include "page_printer.h"
#include "reader_program.h"
#include "search_box.h"
#include "test_report.h"

namespace {

void InstallTestHooks(const folivra::ReaderParts& parts) {
    const QString report = qEnvironmentVariable("FOLIVRA_TEST_REPORT");
    if (!report.isEmpty()) {
        auto* log = new folivra::testing::TestReport(parts.view, parts.content, report);
        parts.searchBox.SetObserver(
            [log](const QString& what) { log->WriteLine("search\t" + what); });
        parts.contentsPane.SetObserver(
            [log](const QString& what) { log->WriteLine("contents\t" + what); });
    }
    const QString pdf = qEnvironmentVariable("FOLIVRA_TEST_PRINT_PDF");
    if (!pdf.isEmpty()) {
        parts.printer.SetPrinterChoice([pdf](QPrinter& printer, bool) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    return folivra::RunReaderProgram(argc, argv, InstallTestHooks);
}
