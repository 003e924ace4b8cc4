// The property-list reader in its three formats (binary, XML, OpenStep text), and the writer on
// whatever it reads.
#include "FuzzSupport.h"

#include "Foundation/NSPropertyListSerialization/WJPropertyList.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const std::optional<QVariant> value = WJ::propertyListFromData(input);
    if (!value)
        return 0;
    // What was read is a tree the writer takes, and what it writes reads back.
    for (const auto format : {WJ::PropertyListFormat::Binary, WJ::PropertyListFormat::Xml}) {
        const std::optional<QByteArray> written = WJ::propertyListData(*value, format);
        if (written && !WJ::propertyListFromData(*written))
            fuzz::fail("a written property list does not read back");
    }
    return 0;
}
