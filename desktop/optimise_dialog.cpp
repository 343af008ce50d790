/*
 * Builds a dialog that turns its boxes into a search file, runs the report tool on it as a child
 * process and loads the design the tool leaves behind. Run writes the start design and the search
 * into a fresh temporary folder, then starts the process. Its error stream feeds the status line
 * through Progress, and its end arrives in Finished, which reads the result from that same folder.
 * The process state decides which buttons work and whether Reset may touch the rows. One dialog
 * serves the whole program, and the process id is also kept outside it for the exit handler.
 */
#include "desktop/optimise_dialog.h"

#include <signal.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/design_session.h"
#include "design/design_file.h"
#include "files/file_writer.h"
#include "files/printable_text.h"
#include "optimise/design_search.h"
#include "optimise/merit.h"
#include "optimise/search_file.h"

namespace {

// A free figure's bounds start this far either side of its value.
constexpr double kDefaultHalfRange = 0.01;
constexpr int kDefaultEvaluations = 100;

struct FigureRow {
    // Also what DesignNumber looks up, so Reset and Search find a row's value by this string.
    const char* key;    // the design file's key
    const char* label;  // with its keyboard mnemonic
};

// F2 is placed either at a distance from F1 or at a position of its own:
// whichever the design gives is the row shown.
const FigureRow kRows[] = {
    {"f1_z", "F&1 z"},
    {"f1_to_f2", "F1 to F&2"},
    {"f2_z", "F&2 z"},
    {"secondary_z", "&Secondary vertex z"},
    {"tertiary_z", "&Tertiary vertex z"},
    {"quaternary_z", "&Quaternary vertex z"},
    {"entrance_radius", "&Entrance radius"},
    {"exit_aperture", "E&xit aperture (sine)"},
};

// The report tool beside the viewer: in the same folder once installed, in
// the build tree's tools/ folder beside desktop/.
std::string ReportTool() {
    char buffer[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "catoptrix-report";
    std::string folder(buffer, static_cast<std::size_t>(n));
    // Cuts from the last slash on: /opt/app/bin/viewer leaves /opt/app/bin, to which both
    // candidates add their own slash.
    folder.erase(folder.rfind('/'));
    for (const std::string& candidate :
         {folder + "/catoptrix-report", folder + "/../tools/catoptrix-report"}) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    // A bare name leaves QProcess to look along PATH.
    return "catoptrix-report";
}

// The search process of a viewer that ends is ended with it: its result
// would have no one to read it.
pid_t runningSearch = 0;
// Registered with atexit, which takes a plain function without arguments; that is why the process
// id is a global and not a member.
void EndRunningSearch() {
    // The test matters: kill with 0 would signal the viewer's whole process group. Zero means no
    // search is running.
    if (runningSearch > 0) kill(runningSearch, SIGKILL);
}

QDoubleSpinBox* BoundBox(double value) {
    auto* box = new QDoubleSpinBox;
    // Decimals and range come before the value, because setValue rounds and clamps to those in
    // force. With Qt's default of two decimals 0.0125 would become 0.01, and the default minimum
    // of 0 would refuse negative positions.
    box->setDecimals(6);
    box->setRange(-10.0, 10.0);
    box->setSingleStep(0.001);
    box->setValue(value);
    return box;
}

class OptimiseDialog : public QDialog {
  public:
    OptimiseDialog() {
        setWindowTitle("Optimise Design");
        auto* figures = new QGridLayout;
        figures->addWidget(new QLabel("Free figure"), 0, 0);
        figures->addWidget(new QLabel("Lower"), 0, 1);
        figures->addWidget(new QLabel("Upper"), 0, 2);
        for (const FigureRow& r : kRows) {
            Row row{r.key, new QCheckBox(r.label), BoundBox(0.0), BoundBox(0.0)};
            // The headings fill row 0, so the first figure lands in row 1 and each later one in
            // the next row down.
            const int at = figures->rowCount();
            figures->addWidget(row.free, at, 0);
            figures->addWidget(row.lower, at, 1);
            figures->addWidget(row.upper, at, 2);
            rows_.push_back(row);
        }

        auto* settings = new QFormLayout;
        // Every merit the search knows, by the words of its kind.
        merit_ = new QComboBox;
        // The words are what the user sees; the kind travels as the item's data, and Search reads
        // it back from there.
        for (const MeritKind& k : MeritKinds()) merit_->addItem(k.what, QString(k.kind));
        settings->addRow("&Merit", merit_);
        focus_ = new QComboBox;
        // Search decodes this by index, so the order of the three items must not change without
        // it.
        focus_->addItems({"F2", "F1", "F1 and F2"});
        settings->addRow("Taken &at", focus_);
        auto* weightRow = new QHBoxLayout;
        for (int c = 0; c < kFieldBundleCount; ++c) {
            weights_[c] = new QDoubleSpinBox;
            weights_[c]->setRange(0.0, 100.0);
            weights_[c]->setDecimals(2);
            weights_[c]->setValue(1.0);
            weights_[c]->setAccessibleName(QString("Weight of field %1").arg(c + 1));
            weightRow->addWidget(weights_[c]);
        }
        settings->addRow("Field weights", weightRow);
        shadow_ = new QDoubleSpinBox;
        shadow_->setRange(0.0, 1.0);
        shadow_->setDecimals(3);
        shadow_->setSingleStep(0.01);
        // The top of the range, so the limit starts at its loosest.
        shadow_->setValue(1.0);
        settings->addRow("Most &light shadowed by the quaternary", shadow_);
        global_ = new QComboBox;
        global_->addItem("none");
        for (const std::string& m : GlobalMethodNames())
            global_->addItem(QString::fromStdString(m));
        settings->addRow("&Global method first", global_);
        local_ = new QComboBox;
        for (const std::string& m : LocalMethodNames()) local_->addItem(QString::fromStdString(m));
        settings->addRow("Lo&cal method", local_);
        evaluations_ = new QSpinBox;
        evaluations_->setRange(2, 100000);
        evaluations_->setValue(kDefaultEvaluations);
        settings->addRow("Most e&valuations", evaluations_);
        seed_ = new QSpinBox;
        // The upper end is the largest 32-bit signed int, so the cast to unsigned in Search keeps
        // the value.
        seed_->setRange(0, 2147483647);
        seed_->setValue(1);
        settings->addRow("See&d", seed_);

        status_ = new QLabel;
        // The status carries the tool's output and file paths; without this Qt might take tags in
        // them for rich text.
        status_->setTextFormat(Qt::PlainText);
        status_->setWordWrap(true);
        status_->setMinimumWidth(420);
        run_ = new QPushButton("&Run");
        stop_ = new QPushButton("St&op");
        show_ = new QPushButton("Show &Best Design");
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(run_);
        buttons->addWidget(stop_);
        buttons->addWidget(show_);
        connect(run_, &QPushButton::clicked, this, [this] { Run(); });
        connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
        connect(show_, &QPushButton::clicked, this, [this] { RequestDesign(best_.design); });

        // The widgets above were made without a parent; adding their layouts to this one hands
        // them to the dialog, which then owns them.
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(figures);
        layout->addLayout(settings);
        layout->addLayout(buttons);
        layout->addWidget(status_);

        connect(&process_, &QProcess::readyReadStandardError, this, [this] { Progress(); });
        connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus how) {
            // A killed or crashed process has no meaningful exit code, so -1 stands for it and
            // Finished takes the failure path.
            Finished(how == QProcess::NormalExit ? code : -1);
        });
        connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            // A process that never started emits no finished signal, so it is reported here. Other
            // errors are let through: a crash also emits finished, and handling both would run
            // Finished twice.
            if (e == QProcess::FailedToStart) Finished(-1);
        });
        std::atexit(EndRunningSearch);
        Reset();
    }

    // The rows and bounds of the design on screen, when no search runs.
    void Reset() {
        // The dialog can be opened again during a search; its rows then stay as they were.
        if (process_.state() != QProcess::NotRunning) return;
        // A local copy, because DesignNumber returns a pointer into the design it is given; null
        // means the design lacks that figure.
        TelescopeDesign design = ShownDesign().design;
        for (Row& row : rows_) {
            const double* value = DesignNumber(design, row.key);
            row.free->setVisible(value != nullptr);
            row.lower->setVisible(value != nullptr);
            row.upper->setVisible(value != nullptr);
            if (!value) continue;
            // A value of 0.3 gives bounds 0.29 and 0.31. Opening the dialog again replaces bounds
            // the user typed, while ticks stay.
            row.lower->setValue(*value - kDefaultHalfRange);
            row.upper->setValue(*value + kDefaultHalfRange);
        }
        Buttons();
    }

  private:
    struct Row {
        const char* key;
        QCheckBox* free;
        QDoubleSpinBox *lower, *upper;
    };

    void Buttons() {
        const bool running = process_.state() != QProcess::NotRunning;
        run_->setEnabled(!running);
        stop_->setEnabled(running);
        show_->setEnabled(!running && hasBest_);
    }

    // The search of the dialog's settings from the design on screen.
    SearchFile Search(const std::string& folder) const {
        SearchFile f;
        TelescopeDesign design = ShownDesign().design;
        f.resultPath = folder + "/best.toml";
        for (const Row& row : rows_) {
            const double* value = DesignNumber(design, row.key);
            // A tick outlives a change of design, so a hidden row may still be ticked; the null
            // test keeps it out of the search.
            if (!value || !row.free->isChecked()) continue;
            f.free.push_back({row.key, row.lower->value(), row.upper->value(), *value});
        }
        f.merit.kind = merit_->currentData().toString().toStdString();
        // Index 0 is F2 alone, 1 is F1 alone, 2 is both: each flag is off only at the other
        // focus's index.
        f.merit.atF1 = focus_->currentIndex() != 0;
        f.merit.atF2 = focus_->currentIndex() != 1;
        for (int c = 0; c < kFieldBundleCount; ++c) f.merit.weights[c] = weights_[c]->value();
        f.maxShadowFraction = shadow_->value();
        // Index 0 is "none", which leaves the global method at its default.
        if (global_->currentIndex() > 0) f.method.global = global_->currentText().toStdString();
        f.method.local = local_->currentText().toStdString();
        f.method.maxEvaluations = evaluations_->value();
        f.method.seed = static_cast<unsigned>(seed_->value());
        return f;
    }

    void Run() {
        // Replacing the pointer deletes the previous run's folder. The new one must last until
        // Finished has read best.toml from it.
        folder_ = std::make_unique<QTemporaryDir>();
        const std::string folder = folder_->path().toStdString();
        const SearchFile search = Search(folder);
        if (search.free.empty()) {
            Say("Tick at least one figure to set free.");
            return;
        }
        std::string error;
        const std::string start = folder + "/start.toml";
        const std::string searchPath = folder + "/search.toml";
        if (!WriteDesignFile(start, ShownDesign(), error) ||
            !WriteFileAtomically(searchPath, FormatSearchText(search, start), &error)) {
            Say("The search cannot start: " + error);
            return;
        }
        // Cleared only once both files are written, so a run that cannot start leaves the earlier
        // best design on offer.
        hasBest_ = false;
        best_ = {};
        errors_.clear();
        Say("Starting the search…");
        process_.start(QString::fromStdString(ReportTool()),
                       {"--optimise", QString::fromStdString(searchPath)});
        // Set right after the start, so that a viewer exiting from here on takes the search with
        // it; Finished sets it back to 0.
        runningSearch = static_cast<pid_t>(process_.processId());
        Buttons();
    }

    // Ends the search as Ctrl+C does: after the build in progress, with the
    // best design so far written.
    void Stop() {
        // Only sends the signal: the buttons and the result wait for the process to end and pass
        // through Finished.
        if (process_.state() == QProcess::Running)
            kill(static_cast<pid_t>(process_.processId()), SIGINT);
    }

    // Off a terminal the search writes a line for each new best merit:
    // "catoptrix-report: evaluation N: best merit M"; anything else it says
    // is a message kept for the end.
    void Progress() {
        // A read may end in the middle of a line, so the unfinished tail stays in pending_.
        // "evaluation 1" followed by "2: best merit 3" and a line break is shown once, as
        // evaluation 12.
        pending_ += process_.readAllStandardError().toStdString();
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            const std::string prefix = "catoptrix-report: evaluation ";
            if (line.rfind(prefix, 0) == 0) {
                Say("Evaluation " + line.substr(prefix.size()) + " (Stop keeps the best so far)");
            } else {
                errors_ += (errors_.empty() ? "" : "\n") + line;
            }
        }
    }

    void Finished(int code) {
        runningSearch = 0;
        // Takes in error output not yet read, so that errors_ holds the last messages before it is
        // used below.
        Progress();
        std::string summary = process_.readAllStandardOutput().toStdString();
        // The account names the design the user started from, not the copy
        // in the search's folder, and the result's copy there is no concern.
        const std::string copy = folder_->path().toStdString() + "/start.toml";
        const std::string shown = DesignPath().empty() ? "the built-in design" : DesignPath();
        if (const std::size_t at = summary.find(copy); at != std::string::npos) {
            summary.replace(at, copy.size(), shown);
        }
        if (const std::size_t at = summary.find("\nwritten to "); at != std::string::npos) {
            // The match begins at the line break, which is kept; everything after it goes, and Say
            // drops the empty line left over.
            summary.erase(at + 1);
        }
        std::string error;
        // The file is read only after exit code 0. Otherwise hasBest_ stays false, as Run set it,
        // and the tool's own messages are preferred to the read error.
        if (code == 0 &&
            ReadDesignFile(folder_->path().toStdString() + "/best.toml", best_, error)) {
            hasBest_ = true;
            Say(summary);
        } else {
            Say("The search failed: " + (errors_.empty() ? error : errors_));
        }
        Buttons();
    }

    // Several lines, each made printable on its own.
    void Say(const std::string& text) {
        std::string shown;
        std::size_t from = 0;
        // With "a", two line breaks and "b", the starts are 0, 2 and 3: the empty middle line is
        // skipped and two lines are shown. Stepping past the end, to 5 here, stops the loop.
        while (from <= text.size()) {
            std::size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            if (end > from)
                shown += (shown.empty() ? "" : "\n") + PrintableText(text.substr(from, end - from));
            from = end + 1;
        }
        status_->setText(QString::fromStdString(shown));
    }

    std::vector<Row> rows_;
    QComboBox *merit_ = nullptr, *focus_ = nullptr, *global_ = nullptr, *local_ = nullptr;
    QDoubleSpinBox* weights_[kFieldBundleCount] = {};
    QDoubleSpinBox* shadow_ = nullptr;
    QSpinBox *evaluations_ = nullptr, *seed_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton *run_ = nullptr, *stop_ = nullptr, *show_ = nullptr;
    QProcess process_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::string pending_, errors_;
    DesignFile best_;
    bool hasBest_ = false;
};

// Made on first use and kept, so settings and the last best design survive closing the window.
OptimiseDialog* dialog = nullptr;

}  // namespace

void ShowOptimiseDialog(WindowHandle) {
    if (!dialog) dialog = new OptimiseDialog;
    // Run on every opening, since the design on screen may have changed since the last one.
    dialog->Reset();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
