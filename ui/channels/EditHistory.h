#pragma once

#include "DataChange.h"

#include <QObject>
#include <QString>

class ChannelTableEditor;
class Language;
class QUndoStack;

// The undo history of the main window: every change the core's editor reports becomes one step
// of a QUndoStack, and undo or redo puts the step's "before" or "after" records back through
// the editor. Opening a file starts a fresh history. Each step keeps only what it changed.
class EditHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int StepLimit = 1000;

    EditHistory(ChannelTableEditor &editor, const Language &language, QObject *parent = nullptr);
    ~EditHistory() override;

    QUndoStack *stack() const { return m_stack; }
    // Both return the change they put back (nullptr when there was none).
    const DataChange *Undo();
    const DataChange *Redo();
    void Clear();

    // "Paste channels 5-9": the name of a step in the current language.
    static QString StepName(const DataChange &change, const Language &language);
    // The texts of the steps after a language switch.
    void Retranslate();

private:
    void push(const DataChange &change);

    ChannelTableEditor &m_editor;
    const Language &m_language;
    QUndoStack *m_stack = nullptr;
    bool m_replaying = false;
};
