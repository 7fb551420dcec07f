// Runs a fuzz target's LLVMFuzzerTestOneInput once over every file of the
// directories (or files) named on the command line, or of the target's own
// corpus when none is named, so that an ordinary build replays the corpora
// without libFuzzer. A fault aborts the run; the last input named on stderr
// is the one that caused it. Fails when there was nothing to replay.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

std::vector<std::filesystem::path> Inputs(const std::vector<std::filesystem::path> &roots)
{
    std::vector<std::filesystem::path> files;
    for (const auto &root : roots) {
        std::error_code error;
        if (std::filesystem::is_regular_file(root, error)) {
            files.push_back(root);
            continue;
        }
        for (const auto &entry : std::filesystem::directory_iterator(root, error)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        if (error)
            std::fprintf(stderr, "cannot read %s: %s\n", root.c_str(), error.message().c_str());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> roots(argv + 1, argv + argc);
    if (roots.empty())
        roots.emplace_back(QUENDRIX_FUZZ_CORPUS);

    const std::vector<std::filesystem::path> files = Inputs(roots);
    for (const auto &file : files) {
        std::fprintf(stderr, "%s\n", file.c_str());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return files.empty() ? 1 : 0;
}
