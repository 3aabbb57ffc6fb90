// The access check of a level whose password is stored as an Argon2id hash,
// its dialog answered at once by a fake, against a bare crypto_pwhash_str_verify
// of the same stored string in the same run. ratio_vs_verify is the check's
// time over the bare verification's: the check verifies once, so near 1 means
// that reading the profile and the check's own steps cost next to nothing.
#include <benchmark/benchmark.h>

#include <sodium.h>

#include <string>

#include "bench/BenchRun.h"
#include "model/ApplicationState.h"
#include "settings/SecurityProfile.h"
#include "ui/shell/PasswordManager.h"

namespace {

class AnsweringPrompt : public IPasswordPrompt {
public:
    explicit AnsweringPrompt(std::string text) : m_Text(std::move(text)) {}
    bool AskPassword(int32_t /*level*/, const PasswordCheck& check) override
    {
        return check(m_Text) == PasswordAnswer::Right;
    }

private:
    std::string m_Text;
};

void BM_CheckHashedLevelVsVerify(benchmark::State& state)
{
    const std::string text = HexEncodeText("bench password");
    CSecurityProfile security;
    if (security.Start() != 0) {
        state.SkipWithError("no security profile");
        return;
    }
    CApplicationState application;
    application.SetUserMode(0x1000000);
    AnsweringPrompt prompt(text);
    CPasswordManager store(security, application, prompt, CPasswordManager::Options{false, [] { return false; }});
    store.SetAccessLevelPassword(text, 3);
    const std::string hash = security.GetString("Level3", "");
    if (hash.rfind(CPasswordManager::kHashPrefix, 0) != 0) {
        state.SkipWithError("the password was not stored as a hash");
        return;
    }
    bool allGranted = true;
    const PairedTimes times = TimePairs(
        state,
        [&] {
            // remember false: every check asks, as a fresh one would.
            allGranted = store.CheckAccessLevelPassword(3, false, 0) && allGranted;
        },
        [&] { benchmark::DoNotOptimize(crypto_pwhash_str_verify(hash.c_str(), text.data(), text.size())); });
    if (!allGranted)
        state.SkipWithError("a check was refused");
    state.counters["ratio_vs_verify"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_CheckHashedLevelVsVerify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
