// The design dialog, a Qt widget of its own. A figure the user has finished
// (Enter, leaving the field, or a pause in typing) asks the main window for a
// rebuild with the edited design (a burst of edits rebuilds once, with the
// last); the keystrokes on the way to a figure rebuild nothing, so "1.4" is
// never shown as the "1" typed first. The checks' verdict shows at the bottom,
// and a design that fails leaves the previous model on screen and says so.
#include "desktop/design_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/design_session.h"
#include "desktop/optimise_dialog.h"
#include "files/printable_text.h"
#include "pipeline/model_build.h"

namespace {

// Room kept free above and below the dialog on the screen: its title bar and
// a panel or two.
constexpr int kScreenMargin = 80;
// A pause in typing this long finishes the figure typed.
constexpr int kTypingPauseMs = 600;
// Decimals that keep 17 significant digits down to figures of 1e-7.
constexpr int kRoundTripDecimals = 24;

struct Field {
    const char* label;
    double min, max, step;
    std::function<double(const TelescopeDesign&)> get;
    std::function<void(TelescopeDesign&, double)> set;
    bool movesAVertex;  // the pinned optical paths no longer hold
};

std::vector<Field> Fields() {
    std::vector<Field> fields = {
        {"F1 z", 0.0, 10.0, 0.001, [](const TelescopeDesign& d) { return d.f1Z; },
         [](TelescopeDesign& d, double v) {
             d.f1ToF2 = F1ToF2Of(d);  // F2 keeps its distance from F1
             d.hasF2Z = false;
             d.f1Z = v;
         },
         true},
        {"F1 to F2", 0.0, 10.0, 0.001, [](const TelescopeDesign& d) { return F1ToF2Of(d); },
         [](TelescopeDesign& d, double v) {
             d.hasF2Z = false;
             d.f1ToF2 = v;
         },
         true},
        {"Secondary vertex z", -10.0, 10.0, 0.001,
         [](const TelescopeDesign& d) { return d.secondaryZ; },
         [](TelescopeDesign& d, double v) { d.secondaryZ = v; }, true},
        {"Tertiary vertex z", -10.0, 10.0, 0.001,
         [](const TelescopeDesign& d) { return d.tertiaryZ; },
         [](TelescopeDesign& d, double v) { d.tertiaryZ = v; }, true},
        {"Quaternary vertex z", -10.0, 10.0, 0.001,
         [](const TelescopeDesign& d) { return d.quaternaryZ; },
         [](TelescopeDesign& d, double v) { d.quaternaryZ = v; }, true},
        {"Entrance radius", 0.0, 1.0, 0.001,
         [](const TelescopeDesign& d) { return d.entranceRadius; },
         [](TelescopeDesign& d, double v) { d.entranceRadius = v; }, false},
        {"Exit aperture (sine)", 0.0, 1.0, 0.005,
         [](const TelescopeDesign& d) { return d.exitAperture; },
         [](TelescopeDesign& d, double v) { d.exitAperture = v; }, false},
    };
    static const char* const kFieldLabels[kFieldBundleCount] = {
        "Field 1 (arcmin)", "Field 2 (arcmin)", "Field 3 (arcmin)", "Field 4 (arcmin)",
        "Field 5 (arcmin)"};
    for (int c = 0; c < kFieldBundleCount; ++c) {
        fields.push_back({kFieldLabels[c], 0.0, 60.0, 0.1,
                          [c](const TelescopeDesign& d) { return d.fieldAnglesArcmin[c]; },
                          [c](TelescopeDesign& d, double v) { d.fieldAnglesArcmin[c] = v; },
                          false});
    }
    return fields;
}

// A spin box whose value changes only when a figure is finished: Enter,
// leaving the field, the arrows, or a pause in typing. It shows the shortest
// text that reads back to the very same double, so a figure retyped as shown
// leaves the design as it was (six decimals turned 0.3520547945205481 into
// 0.352055).
class FigureBox : public QDoubleSpinBox {
  public:
    FigureBox() {
        // The box rounds every value to its decimals: enough of them that the
        // rounding gives back the same double for every figure of a design.
        setDecimals(kRoundTripDecimals);
        setKeyboardTracking(false);
        pause_.setSingleShot(true);
        pause_.setInterval(kTypingPauseMs);
        connect(lineEdit(), &QLineEdit::textEdited, &pause_, qOverload<>(&QTimer::start));
        connect(&pause_, &QTimer::timeout, this, &FigureBox::FinishTyped);
    }

    QString textFromValue(double value) const override {
        char text[64];
        const std::to_chars_result end =
            std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed);
        return QString::fromLatin1(text, int(end.ptr - text)).replace('.', locale().decimalPoint());
    }

  private:
    // After a pause the text typed becomes the value when it reads as a
    // figure; a half-typed one ("1.", "-") waits for more.
    void FinishTyped() {
        QString typed = text();
        int position = typed.size();
        if (validate(typed, position) == QValidator::Acceptable) interpretText();
    }

    QTimer pause_;
};

class DesignDialog : public QDialog {
  public:
    DesignDialog() : fields_(Fields()) {
        setWindowTitle("Design");
        form_ = new QFormLayout;
        auto* form = form_;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const Field& f = fields_[i];
            auto* box = new FigureBox;
            box->setRange(f.min, f.max);
            box->setSingleStep(f.step);
            box->setAccessibleName(f.label);
            form->addRow(f.label, box);
            boxes_.push_back(box);
            connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                    [this, i](double value) { Edited(i, value); });
        }
        verdict_ = new QLabel;
        verdict_->setTextFormat(Qt::PlainText);
        verdict_->setWordWrap(true);
        verdict_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Many or long check messages scroll inside the dialog instead of
        // growing it below the screen's edge.
        verdictArea_ = new QScrollArea;
        verdictArea_->setWidget(verdict_);
        verdictArea_->setWidgetResizable(true);
        verdictArea_->setFrameShape(QFrame::NoFrame);
        verdictArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        verdictArea_->setMinimumWidth(320);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        // "Optimise…" beside the verdict, so the dialog needs no more height
        // than its figures and the verdict's lines.
        optimise_ = new QPushButton("&Optimise…");
        optimise_->setAutoDefault(false);
        connect(optimise_, &QPushButton::clicked, this, [] { ShowOptimiseDialog(nullptr); });
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(verdictArea_, 1);
        bottom->addWidget(optimise_, 0, Qt::AlignTop);
        layout->addLayout(bottom);
        Populate(ShownDesign().design);
        ShowVerdict({});
    }

    // After every rebuild: the verdict, and the figures again when the
    // design on screen came from elsewhere (a file was opened).
    void Rebuilt(const std::vector<std::string>& messages) {
        ShowVerdict(messages);
        if (messages.empty() && !SameDesign(ShownDesign().design, edited_)) {
            Populate(ShownDesign().design);
        }
    }

  private:
    void Populate(const TelescopeDesign& design) {
        edited_ = design;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const QSignalBlocker blocker(boxes_[i]);
            boxes_[i]->setValue(fields_[i].get(design));
        }
    }

    void Edited(std::size_t i, double value) {
        const Field& f = fields_[i];
        f.set(edited_, value);
        if (f.movesAVertex) edited_.hasPathToF1 = edited_.hasRelayPath = false;
        RequestDesign(edited_);
    }

    void ShowVerdict(const std::vector<std::string>& messages) {
        if (messages.empty()) {
            const std::vector<std::string>& warnings = LastModelBuild().warnings;
            QString text = "The design passes its checks.";
            for (const std::string& w : warnings) text += "\nNote: " + Line(w);
            verdict_->setStyleSheet(warnings.empty() ? "" : "color: #8a5a00");
            SetVerdict(text);
            return;
        }
        QString text =
            "The design fails its checks; the previous model stays on screen, and Save Design "
            "As refuses until the figures pass.";
        for (const std::string& m : messages) text += "\n" + Line(m);
        verdict_->setStyleSheet("color: #b00000");
        SetVerdict(text);
    }

    static QString Line(const std::string& message) {
        return QString::fromStdString(PrintableText(message));
    }

    // The verdict gets the height its lines need, up to what keeps the whole
    // dialog on the screen (the rows of figures give up their spare height
    // first); beyond that it scrolls. A dialog pushed below the screen's edge
    // moves up.
    void SetVerdict(const QString& text) {
        verdict_->setText(text);
        const ScreenSize screen = GetScreenSize();
        const int frame = isVisible() ? frameGeometry().height() - height() : 0;
        const int available = screen.height - frame;
        verdictArea_->setMinimumHeight(0);
        verdictArea_->setMaximumHeight(QWIDGETSIZE_MAX);
        const QMargins margins = layout()->contentsMargins();
        const int others = form_->minimumSize().height() + layout()->spacing() + margins.top() +
                           margins.bottom() + optimise_->sizeHint().height() + layout()->spacing();
        const int width = std::max(verdictArea_->viewport()->width(), verdictArea_->minimumWidth());
        const int needed = verdict_->heightForWidth(width);
        const int room = std::max(3 * fontMetrics().height(), available - others);
        verdictArea_->setMinimumHeight(std::min(needed, room));
        verdictArea_->setMaximumHeight(needed);
        const int wanted = std::min(sizeHint().height(), available);
        if (height() < wanted || height() > available) resize(this->width(), wanted);
        if (isVisible() && y() + frame + height() > screen.height)
            move(x(), std::max(0, screen.height - frame - height()));
    }

    std::vector<Field> fields_;
    std::vector<QDoubleSpinBox*> boxes_;
    QLabel* verdict_ = nullptr;
    QScrollArea* verdictArea_ = nullptr;
    QFormLayout* form_ = nullptr;
    QPushButton* optimise_ = nullptr;
    TelescopeDesign edited_{};
};

DesignDialog* dialog = nullptr;

void DesignRebuilt(const std::vector<std::string>& messages) {
    if (dialog) dialog->Rebuilt(messages);
}

}  // namespace

void ShowDesignDialog(WindowHandle) {
    if (!dialog) {
        dialog = new DesignDialog;
        AddDesignListener(DesignRebuilt);
        // At the lower left of the screen, clear of the telescope in the
        // middle of the main window and of the spot windows at the right.
        dialog->adjustSize();
        const ScreenSize screen = GetScreenSize();
        dialog->move(40, std::max(0, screen.height - dialog->height() - kScreenMargin));
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
