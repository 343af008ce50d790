// The report is the report tool's text, made by the same library call from
// the result of the build on screen (its figures and tones, kept by the build)
// and the scene it left: the live model is read, never released or rebuilt.
#include "desktop/design_report_window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "analysis/report_text.h"
#include "analysis/spot_analysis.h"
#include "analysis/spots_csv.h"
#include "app/app_state.h"
#include "app/design_session.h"
#include "app/main_window.h"
#include "design/design_file.h"
#include "desktop/current_planes.h"
#include "desktop/picture_output.h"
#include "desktop/plain_message.h"
#include "desktop/screen_fit.h"
#include "files/file_writer.h"
#include "files/save_folder.h"
#include "model/records.h"
#include "model/telescope_design.h"
#include "pipeline/model_build.h"

namespace {

struct ReportRun {
    TelescopeDesign design;  // the design it reports
    bool ok = false;
    std::string text;  // the report of the start-up computation
    std::string csv;   // every spot on the nominal planes
    std::vector<std::string> messages;
};

// The report of the build on screen, from its result and its scene.
ReportRun RunReport() {
    ReportRun run;
    const BuildResult& build = LastModelBuild();
    run.design = SelectedDesign;
    run.ok = build.ok;
    run.messages = build.messages;
    if (!run.ok) return run;
    const SpotAnalysis spots = AnalyseSpots(ModelScene(), SweepRequest{});
    const ReportUnits units = ReportUnitsOf(run.design);
    run.text = ReportText(ShownDesignLabel(), build.figures, spots, units);
    run.csv = SpotsCsv(spots, units);
    return run;
}

class DesignReportWindow : public QWidget {
  public:
    DesignReportWindow() {
        setWindowTitle("Design Report");
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        text = new QPlainTextEdit;
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout->addWidget(text, 1);
        auto* buttons = new QHBoxLayout;
        auto* refresh = new QPushButton("Run Again");
        refresh->setToolTip("Reports the design on screen");
        auto* save = new QPushButton("&Save\u2026");
        save->setToolTip("Saves the report as text, or every spot as CSV");
        auto* close = new QPushButton("Close");
        buttons->addWidget(refresh);
        buttons->addStretch(1);
        buttons->addWidget(save);
        buttons->addWidget(close);
        layout->addLayout(buttons);
        connect(refresh, &QPushButton::clicked, [this] { Run(); });
        connect(save, &QPushButton::clicked, [this] { Save(); });
        connect(close, &QPushButton::clicked, [this] { this->close(); });
        // Wide enough for the report's widest table, within the screen.
        FitOnScreen(this, QSize(1060, 720));
        Run();
    }

    void Run() {
        if (!ModelAlive) return;
        report = RunReport();
        Show();
    }

    // The report with the current planes' section, keeping the reader's place.
    void Show() {
        std::string all;
        // The model was rebuilt for another design since: say so rather than
        // change the report behind the user's back.
        if (!SameDesign(report.design, SelectedDesign))
            all =
                "The design on screen has changed since this report: \"Run Again\" reports it.\n\n";
        if (report.ok) {
            all += report.text + (ModelAlive ? CurrentPlanesText() : "");
        } else {
            all += "The design could not be computed:\n";
            for (const std::string& m : report.messages) all += "  " + m + "\n";
        }
        const int scroll = text->verticalScrollBar()->value();
        text->setPlainText(QString::fromStdString(all));
        text->verticalScrollBar()->setValue(scroll);
    }

  private:
    void Save() {
        QFileDialog dialog(this, "Save Report", SaveFolder() + "/report.txt",
                           "Report text (*.txt);;Spots as CSV (*.csv)");
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        QString path = dialog.selectedFiles().first();
        const bool csv = dialog.selectedNameFilter().contains("csv") || path.endsWith(".csv");
        if (!path.contains('.')) path += csv ? ".csv" : ".txt";
        std::string error;
        const std::string content = csv ? report.csv : text->toPlainText().toStdString();
        RememberSaveFolder(LocalPath(path));
        if (!WriteFileAtomically(LocalPath(path), content, &error))
            ShowPlainMessage(this, QMessageBox::Warning, "Catoptrix",
                             QString::fromStdString(error));
    }

    QPlainTextEdit* text = nullptr;
    ReportRun report;
};

QPointer<DesignReportWindow> window;

}  // namespace

void OpenDesignReportWindow() {
    if (!window) window = new DesignReportWindow;
    window->show();
    window->raise();
    window->activateWindow();
}

void RefreshDesignReportWindow() {
    if (window) window->Show();
}
