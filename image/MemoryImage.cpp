/*
 * Bulk copies in and out of the image that either lie wholly inside its 16384 bytes or do nothing.
 * An out-of-range request gives an empty array or false, never a partial copy.
 */
#include "MemoryImage.h"

QByteArray MemoryImage::bytes(int offset, int length) const {
    if (length <= 0 || !inRange(offset) || offset + length > Size)
        return {};
    return QByteArray(reinterpret_cast<const char *>(m_bytes.data() + offset), length);
}

bool MemoryImage::setBytes(int offset, const QByteArray &data) {
    if (!inRange(offset) || offset + data.size() > Size)
        return false;
    for (int i = 0; i < data.size(); ++i)
        m_bytes[offset + i] = static_cast<std::uint8_t>(data[i]);
    return true;
}

bool MemoryImage::fromByteArray(const QByteArray &data) {
    if (data.size() != Size)
        return false;
    return setBytes(0, data);
}
