#include "TransferSequence.h"

#include "ProgramData.h"

TransferSequence::TransferSequence(ProgramData &data, PortInterface &port, TransferUser &face,
                                   Steps steps)
    : m_data(data), m_face(face), m_steps(std::move(steps)), m_engine(data, port, *this) {}

bool TransferSequence::prepare(Kind kind) {
    switch (kind) {
    case Kind::Read:
        return m_engine.PrepareRead();
    case Kind::Compare:
        return m_engine.PrepareRead(false);
    case Kind::Write:
        return m_engine.PrepareWrite();
    case Kind::Verify:
        return m_engine.PrepareVerify();
    case Kind::DealerInfo:
        return true; // prepared and started in one
    }
    return false;
}

bool TransferSequence::Run(Kind kind) {
    if (m_engine.isActive() || m_engine.mode() != TransferEngine::Mode::None)
        return false;
    m_kind = kind;
    if (!prepare(kind))
        return false;
    // Nothing goes to the radio before the user agrees; a verify writes nothing.
    const bool asks = kind == Kind::Read || kind == Kind::Write;
    if (asks && m_steps.confirm && !m_steps.confirm(kind)) {
        m_engine.Cancel();
        return false;
    }
    if ((kind == Kind::Write || kind == Kind::Verify) && !m_engine.EncodeForWrite())
        return false;
    if (kind == Kind::Write)
        keep(Backup::Write, m_data.header, m_data.channels, m_data.bandCode);
    const auto starter = [this, kind] { return start(kind); };
    if (m_steps.run)
        m_steps.run(kind, starter);
    else
        starter();
    return true;
}

bool TransferSequence::start(Kind kind) {
    switch (kind) {
    case Kind::Read:
    case Kind::Compare:
        return m_engine.StartRead();
    case Kind::Write:
        return m_engine.StartWrite();
    case Kind::Verify:
        return m_engine.StartVerify();
    case Kind::DealerInfo:
        return m_engine.StartDealerRead();
    }
    return false;
}

// A backup that cannot be written never stops the transfer: the face says so.
void TransferSequence::keep(Backup kind, const FileHeader &header, const ChannelTable &channels,
                            int band) {
    if (m_steps.keepBackup)
        m_steps.keepBackup(kind, header, channels, band);
}

void TransferSequence::showMessage(TransferMessage message, const TransferReport &report) {
    m_face.showMessage(message, report);
}

void TransferSequence::askRetry(const TransferReport &report) {
    m_face.askRetry(report);
}

void TransferSequence::askPassword(const QString &current) {
    m_face.askPassword(current);
}

bool TransferSequence::progressVisible() const {
    return m_face.progressVisible();
}

void TransferSequence::setProgress(int percent) {
    m_face.setProgress(percent);
}

void TransferSequence::verifyStarted() {
    m_face.verifyStarted();
}

void TransferSequence::setVerifyProgress(int percent) {
    m_face.setVerifyProgress(percent);
}

// The face first (it shows what was read), then the backup of it, before the closing
// message.
void TransferSequence::transferEnded(const TransferReport &report) {
    m_face.transferEnded(report);
    if (!report.succeeded() || report.mode != TransferMode::Read)
        return;
    if (report.adopting) {
        keep(Backup::Read, m_data.header, m_data.channels, m_data.bandCode);
        return;
    }
    // A read to compare with leaves the data alone: the image holds what the radio holds.
    m_radioSide = Compare::SideOfImage(m_data.image, report.radio.bandCode);
    FileHeader header = m_data.header;
    header.Option = m_radioSide.option;
    keep(Backup::Read, header, m_radioSide.channels, m_radioSide.band);
}
