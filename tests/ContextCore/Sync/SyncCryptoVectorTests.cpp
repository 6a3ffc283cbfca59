// Known-answer checks against an independent implementation of the sealed forms and the pairing
// code (tests/ContextCore/sync_crypto_vectors.py on python3-cryptography): what one side seals,
// wraps or derives, the other opens or derives alike.

#include <cstdio>
#include <fstream>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Sync/PairingSecret.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"
#include "Foundation/Json.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

using Field = SyncCipher::Field;

// Runs the script on `request` and returns its answer.
Json independentAnswer(const Json& request)
{
    test::TemporaryDirectory folder;
    const auto input = folder / "request.json";
    std::ofstream(input) << request.dump();
    const std::string command = "python3 '" + test::sourcePath("tests/ContextCore/sync_crypto_vectors.py").string() + "' < '"
        + input.string() + "'";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        throw std::runtime_error("cannot start python3");
    std::string output;
    char buffer[4096];
    while (const auto count = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, count);
    return parseJson(output);
}

Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes sequence(std::size_t count, std::uint8_t first)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + 7 * i);
    return bytes;
}

TEST(SyncCryptoVectorTest, SealedFormsMatchAnIndependentImplementation)
{
    const auto key = sequence(32, 3);
    const SyncCipher cipher(key);
    const std::vector<std::pair<Field, std::string>> texts = {
        {Field::projectName, "Launch"},
        {Field::contextName, "회의 준비"},
        {Field::contextAbout, std::string(200, 'z')},
        {Field::noteAgent, "Claude Code"},
        {Field::appSiteSite, "example.com"},
        {Field::activityText, "a"},
    };
    const Bytes image = sequence(300, 1);

    Json request = {{"syncKey", hexString(key)}, {"seal", Json::array()}, {"open", Json::array()}};
    for (const auto& [field, text] : texts) {
        request["seal"].push_back({{"field", rawValue(field)}, {"text", hexString(byteView(text))}});
        request["open"].push_back(cipher.seal(text, field));
    }
    request["sealData"] = {{{"field", "icon.site"}, {"data", hexString(image)}}};
    request["openData"] = {hexString(cipher.sealData(image, Field::iconSite))};
    // Forms the other side must refuse as well.
    auto altered = cipher.seal("Launch", Field::projectName);
    altered[10] = altered[10] == 'A' ? 'B' : 'A';
    request["open"].push_back(altered);
    request["open"].push_back(SyncCipher(sequence(32, 9)).seal("Launch", Field::projectName));

    const auto answer = independentAnswer(request);
    EXPECT_EQ(answer.at("keyId"), cipher.keyID());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto& [field, text] = texts[i];
        const auto theirs = answer.at("sealed").at(i).get<std::string>();
        EXPECT_EQ(theirs, cipher.seal(text, field)) << "same bytes sealed for " << rawValue(field);
        EXPECT_EQ(cipher.open(theirs), text) << "ours opens theirs";
        EXPECT_EQ(answer.at("opened").at(i), hexString(byteView(text))) << "theirs opens ours";
    }
    EXPECT_TRUE(answer.at("opened").at(texts.size()).is_null());
    EXPECT_TRUE(answer.at("opened").at(texts.size() + 1).is_null());

    const auto theirData = fromHex(answer.at("sealedData").at(0).get<std::string>());
    EXPECT_EQ(theirData, cipher.sealData(image, Field::iconSite));
    EXPECT_EQ(cipher.openData(theirData), image);
    EXPECT_EQ(answer.at("openedData").at(0), hexString(image));
}

TEST(SyncCryptoVectorTest, PairingCodeAndWrappedKeyMatchAnIndependentImplementation)
{
    PairingSecret::Secret secretBytes;
    const auto bytes = sequence(32, 200);
    std::copy(bytes.begin(), bytes.end(), secretBytes.begin());
    const PairingSecret secret(secretBytes);
    const auto syncKey = sequence(32, 11);

    const auto answer = independentAnswer({
        {"pairingSecret", hexString(bytes)},
        {"wrap", hexString(syncKey)},
        {"unwrap", {secret.wrap(syncKey), PairingSecret::generate().wrap(syncKey)}},
    });
    EXPECT_EQ(answer.at("qrString"), secret.qrString());
    EXPECT_EQ(answer.at("lookup"), secret.lookup());
    EXPECT_EQ(answer.at("lookupHash"), secret.lookupHash());
    EXPECT_EQ(secret.unwrap(answer.at("wrapped").get<std::string>()), syncKey) << "ours unwraps theirs";
    EXPECT_EQ(answer.at("unwrapped").at(0), hexString(syncKey)) << "theirs unwraps ours";
    EXPECT_TRUE(answer.at("unwrapped").at(1).is_null()) << "a wrap of another secret does not open";
}

} // namespace
} // namespace quorvel
