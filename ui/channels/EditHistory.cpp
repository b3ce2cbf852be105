/*
 * Records each change the channel editor reports as one undo step and replays steps through the
 * editor. ChangeCommand holds the change and asks the editor to apply it backward or forward. Its
 * first redo, which QUndoStack runs on push, is skipped because the editor has already made the
 * change. m_replaying blocks pushes while Undo or Redo run, and a fileOpened signal clears the
 * stack. Step names come from the language texts and are rebuilt by Retranslate.
 */
#include "EditHistory.h"

#include "ChannelField.h"
#include "ChannelTableEditor.h"
#include "ChannelTexts.h"
#include "EditTexts.h"
#include "Language.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace {
// One step: the change as the editor reported it. The editor has already made it when the
// step is pushed, so the first redo does nothing.
class ChangeCommand : public QUndoCommand {
public:
    ChangeCommand(ChannelTableEditor &editor, DataChange change, const QString &text)
        : QUndoCommand(text), m_editor(editor), m_change(std::move(change)) {}

    void undo() override { m_editor.ApplyChange(m_change, false); }
    void redo() override {
        // QUndoStack::push calls redo at once; m_done turns that first call into a no-op, so only
        // later redos apply the change again.
        if (m_done)
            m_editor.ApplyChange(m_change, true);
        m_done = true;
    }
    const DataChange &change() const { return m_change; }

private:
    ChannelTableEditor &m_editor;
    DataChange m_change;
    bool m_done = false;
};

// Each change kind picks its step text key; a value outside the listed kinds falls back to the
// cell-edit text.
int stepKey(DataChange::Kind kind) {
    using K = DataChange::Kind;
    switch (kind) {
    case K::CellEdit:
        return EditText::StepCellEdit;
    case K::Cut:
        return EditText::StepCut;
    case K::Paste:
        return EditText::StepPaste;
    case K::Delete:
        return EditText::StepDelete;
    case K::DeleteCloseGap:
        return EditText::StepDeleteCloseGap;
    case K::Insert:
        return EditText::StepInsert;
    case K::MoveUp:
        return EditText::StepMoveUp;
    case K::MoveDown:
        return EditText::StepMoveDown;
    case K::Sort:
        return EditText::StepSort;
    case K::BulkEdit:
        return EditText::StepBulkEdit;
    case K::Options:
        return EditText::StepOptions;
    case K::ScanSettings:
        return EditText::StepScanSettings;
    case K::Band:
        return EditText::StepBand;
    case K::New:
        return EditText::StepNew;
    case K::Initialise:
        return EditText::StepInitialise;
    case K::Read:
        return EditText::StepRead;
    case K::Import:
        return EditText::StepImport;
    }
    return EditText::StepCellEdit;
}

QString channelName(int index) {
    // The same labels the grid shows for its rows.
    return index == 0 ? QStringLiteral("VFO") : QString::number(index);
}
} // namespace

EditHistory::EditHistory(ChannelTableEditor &editor, const Language &language, QObject *parent)
    : QObject(parent), m_editor(editor), m_language(language), m_stack(new QUndoStack(this)) {
    // Set while the stack is still empty, as QUndoStack requires; past 1000 steps the oldest ones
    // are dropped.
    m_stack->setUndoLimit(StepLimit);
    connect(&m_editor, &ChannelTableEditor::changed, this, &EditHistory::push);
    connect(&m_editor, &ChannelTableEditor::fileOpened, this, &EditHistory::Clear);
}

EditHistory::~EditHistory() = default;

QString EditHistory::StepName(const DataChange &change, const Language &language) {
    QString range;
    const int first = change.firstIndex();
    const int last = change.lastIndex();
    // A negative first index names no channels, so range stays empty. For example, first 5 and
    // last 9 fill the range phrase with "5" and "9", and first and last 0 fill the one-channel
    // phrase with "VFO".
    if (first >= 0 && first == last)
        range = language.LoadText(EditText::OneChannel).arg(channelName(first));
    else if (first >= 0)
        range =
            language.LoadText(EditText::ChannelRange).arg(channelName(first), channelName(last));
    QString text = language.LoadText(stepKey(change.kind));
    // Only a step text holding %1 takes the range; other texts keep their own wording.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(range);
    text = text.simplified();
    // A cell edit that names its field gets the field put into the StepField text; if either the
    // field caption or that text is empty, the plain name stays.
    if (change.kind == DataChange::Kind::CellEdit && change.field) {
        // "Edit channel 2: RX Freq": the field as the listings head it, on one line.
        ChannelTexts texts;
        texts.Load(language);
        const QString field = ChannelFieldHeader(texts, *change.field).simplified();
        const QString named = language.LoadText(EditText::StepField);
        if (!field.isEmpty() && !named.isEmpty())
            text = named.arg(text, field);
    }
    return text;
}

void EditHistory::push(const DataChange &change) {
    // A change reported while Undo or Redo replays a step is not pushed, so replaying neither adds
    // a step nor drops the steps still to redo.
    if (m_replaying)
        return;
    m_stack->push(new ChangeCommand(m_editor, change, StepName(change, m_language)));
}

const DataChange *EditHistory::Undo() {
    if (!m_stack->canUndo())
        return nullptr;
    // index() - 1 is the step that undo reverts. It is fetched before undoing, and undoing leaves
    // it on the stack, so the returned change stays readable.
    const auto *step = dynamic_cast<const ChangeCommand *>(m_stack->command(m_stack->index() - 1));
    m_replaying = true;
    m_stack->undo();
    m_replaying = false;
    return step ? &step->change() : nullptr;
}

const DataChange *EditHistory::Redo() {
    if (!m_stack->canRedo())
        return nullptr;
    // index() is the step that redo applies again.
    const auto *step = dynamic_cast<const ChangeCommand *>(m_stack->command(m_stack->index()));
    m_replaying = true;
    m_stack->redo();
    m_replaying = false;
    return step ? &step->change() : nullptr;
}

void EditHistory::Clear() {
    m_stack->clear();
}

void EditHistory::Retranslate() {
    for (int i = 0; i < m_stack->count(); ++i) {
        // The stack hands out its commands read-only; the texts are ours to renew.
        auto *command = const_cast<QUndoCommand *>(m_stack->command(i));
        if (const auto *step = dynamic_cast<const ChangeCommand *>(command))
            command->setText(StepName(step->change(), m_language));
    }
}
