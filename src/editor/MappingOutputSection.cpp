// SPDX-License-Identifier: MIT
#include "editor/MappingOutputSection.h"

#include "ui/kit/InspectorCard.h"
#include "ui/kit/PlainLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lorvo {

namespace {

// A function-local static is built on first use, so a factory can be installed from another file's
// static initialiser without depending on initialisation order. It starts empty, and `make` tests
// for that.
MappingOutputSection::Factory& installed() {
    static MappingOutputSection::Factory factory;
    return factory;
}

// Shows the Mac action a source already runs, its title over the assignment
// label; nothing for any other mapping. The key output stays offered below.
class AssignedActionSection final : public MappingOutputSection {
public:
    AssignedActionSection(const Inputs& inputs, QWidget* parent) : MappingOutputSection(parent) {
        setObjectName(QStringLiteral("assignedActionSection"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        card_ = new InspectorCard(std::nullopt, std::nullopt, this);
        auto* body = new QWidget;
        auto* lines = new QVBoxLayout(body);
        lines->setContentsMargins(12, 12, 12, 12);
        lines->setSpacing(2);
        title_ = plainLabel(QString(), KitStyle::font(TypeScale::body), Palette::textPrimary, body);
        title_->setObjectName(QStringLiteral("assignedActionTitle"));
        title_->setWordWrap(true);
        lines->addWidget(title_);
        lines->addWidget(plainLabel(QString::fromStdString(inputs.assignmentLabel), KitStyle::font(TypeScale::caption),
                                    Palette::textSecondary, body));
        card_->addRow(body);
        layout->addWidget(card_);
        // No mapping is known yet, so the section starts hidden until a `load` brings a Mac
        // action.
        load(std::nullopt);
    }

    // Three cases end in a null `mac` and hide the section: no mapping, a mapping that is not an
    // action, and an action that is not a Mac action. When hiding, the title keeps its old text,
    // which is replaced before the section is shown again.
    void load(const std::optional<LayerMapping>& displayed) override {
        const Action* action = displayed ? displayed->asAction() : nullptr;
        const MacAction* mac = action ? action->asMacAction() : nullptr;
        if (mac) title_->setText(QString::fromStdString(mac->title()));
        setVisible(mac != nullptr);
    }
    // Stays true even while a Mac action is shown, because this section has no way to pick a kind
    // and the inspector must keep offering its key output.
    bool isKeyOutput() const override { return true; }

private:
    InspectorCard* card_;
    QLabel* title_;
};

} // namespace

// Affects only sections made afterwards. Passing an empty function brings back the read-only
// section.
void MappingOutputSection::setFactory(Factory factory) { installed() = std::move(factory); }

const MappingOutputSection::Factory& MappingOutputSection::factory() { return installed(); }

// An installed factory may decline by returning null, and the read-only section then takes its
// place, so callers get a section either way.
MappingOutputSection* MappingOutputSection::make(const Inputs& inputs, QWidget* parent) {
    if (installed()) {
        if (MappingOutputSection* section = installed()(inputs, parent)) return section;
    }
    return new AssignedActionSection(inputs, parent);
}

} // namespace lorvo
