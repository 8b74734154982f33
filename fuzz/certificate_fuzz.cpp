// libFuzzer target for the certificate reader.
//
// The first input byte chooses what the rest is: even, the bytes of a certificate file as they
// are on the disk; odd, the plain bytes of a record, which are encrypted as the writer does
// before the reader sees them (random bytes hardly ever survive the padding check, so this is
// how the record parser gets exercised). Every file must either be refused with no field
// returned, or read as a record that is written and read back unchanged.

#include "core/certificate/CertificateFile.h"
#include "core/certificate/CertificateKey.h"
#include "core/certificate/CipherContext.h"
#include "core/certificate/FileEx.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace stovix;

std::filesystem::path WorkFolder()
{
    if (const char* folder = std::getenv("STOVIX_FUZZ_DIR"))
        return folder;
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::filesystem::path WorkFile(const char* name)
{
    return WorkFolder() / ("stovix-fuzz-" + std::to_string(::getpid()) + "-" + name);
}

const std::filesystem::path& InputFile()
{
    static const std::filesystem::path file = WorkFile("input.SVX");
    return file;
}

const std::filesystem::path& AgainFile()
{
    static const std::filesystem::path file = WorkFile("again.SVX");
    return file;
}

void RemoveWorkFiles()
{
    std::error_code ec;
    std::filesystem::remove(InputFile(), ec);
    std::filesystem::remove(AgainFile(), ec);
}

bool WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size, CipherContext* encrypt)
{
    CFileEx file(kCertUnitSize);
    if (encrypt != nullptr)
        file.SetWriteCallback(EncryptPiece, encrypt);
    if (!file.Open(path, CFile::OpenMode::WriteCreate))
        return false;
    // Pieces as the writing archive hands them over: 4095 plain bytes, the rest last.
    for (std::size_t offset = 0; offset < size; offset += kCertStoreBufferSize) {
        const std::size_t piece = std::min(kCertStoreBufferSize, size - offset);
        if (!file.Write(data + offset, piece))
            return false;
    }
    return file.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path& input = InputFile();
    static const std::filesystem::path& again = AgainFile();
    static const int cleanup = std::atexit(RemoveWorkFiles);
    (void)cleanup;
    static const AesKey key = CertificateKey(std::nullopt);
    static CipherContext encrypt = [] {
        CipherContext context;
        context.Prepare(CipherDirection::Encrypt, key);
        return context;
    }();
    if (size == 0)
        return 0;

    const bool plainRecord = (data[0] & 1) != 0;
    if (!WriteFile(input, data + 1, size - 1, plainRecord ? &encrypt : nullptr))
        std::abort();

    const CertReadResult result = ReadCertificate(input, key);
    if (result.status != CertFileStatus::Ok) {
        if (!(result.certificate == CCertData{}))
            std::abort();  // a refused file must give no field
        return 0;
    }

    if (WriteCertificate(again, result.certificate, key) != CertFileStatus::Ok)
        std::abort();
    const CertReadResult back = ReadCertificate(again, key);
    if (back.status != CertFileStatus::Ok || !(back.certificate == result.certificate))
        std::abort();
    return 0;
}
