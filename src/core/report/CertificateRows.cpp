/*
 * Pairs each certificate caption and label id with a pointer to the CCertData member it shows, so
 * that callers can walk one ordered table and read any certificate through it.
 */
#include "core/report/CertificateRows.h"

namespace stovix {
namespace {

// The order of the rows is the display order.
constexpr CertificateRow kRows[] = {
    {1060, "Certified with ..................", "Certified with ", &CCertData::programName},
    {1064, "Registered to..................", "Registered to ", &CCertData::ownerName},
    {1062, "Certified by.....................", "Certified by ", &CCertData::certifierName},
    {1063, "Certifiers's e-mail ............", "Certifiers e-mail ", &CCertData::certifierEmail},
    {1066, "Certified at......................", "Certified at ", &CCertData::issueDateText},
    {1061, "CPU ..............................", "CPU ", &CCertData::processorName},
    {1068, "Total Memory.................", "Total Memory ", &CCertData::totalMemory},
    {1067, "Opersating system..........", "Operating System ", &CCertData::operatingSystem},
};

}  // namespace

std::span<const CertificateRow> CertificateRows()
{
    // The span views static storage, so callers may keep it.
    return kRows;
}

}  // namespace stovix
