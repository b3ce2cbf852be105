#include "ChannelField.h"

#include "ChannelTexts.h"

QString ChannelFieldHeader(const ChannelTexts &texts, ChannelField field) {
    // The captions begin with the listings' label column; the fields follow in their order.
    if (!IsChannelField(field))
        return QString();
    return texts.headers[static_cast<std::size_t>(field) + 1];
}
