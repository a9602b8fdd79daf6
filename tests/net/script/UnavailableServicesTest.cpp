// Services this platform does not offer to script: LocalConnection reports
// itself unsupported and does nothing, DNSResolver answers every lookup
// with one "error" event 2014, the resource records are plain data, and
// certificates hold none.
#include "net/script/CertificateStatusNames.h"
#include "tests/net/script/NetScriptTestSupport.h"

namespace net_script_testing {
namespace {

class UnavailableServicesTest : public NetScriptTest {};

TEST_F(UnavailableServicesTest, ScriptLocalConnectionsAreUnsupportedAndKeepTheirClient) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue type = toplevel->playerClass(Abc::LocalConnection::kClassId)->toValue();
        EXPECT_TRUE(get(toplevel, type, "isSupported") == Nerith::kFalseValue);
        Nerith::ScriptInstance* connection = make(toplevel, Abc::LocalConnection::kClassId);
        EXPECT_TRUE(Nerith::isNull(get(toplevel, connection->toValue(), "client")));
        call(toplevel, connection->toValue(), "connect", {textValue(core, "_x")});
        call(toplevel, connection->toValue(), "send",
             {textValue(core, "_x"), textValue(core, "m"), core.intToValue(1)});
        EXPECT_TRUE(Nerith::isNull(get(toplevel, connection->toValue(), "domain")));
        set(toplevel, connection->toValue(), "client", connection->toValue());
        EXPECT_TRUE(get(toplevel, connection->toValue(), "client") == connection->toValue());
    });
}

TEST_F(UnavailableServicesTest, ALookupOfANullHostDispatchesAnError2014) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue type = toplevel->playerClass(Abc::DNSResolver::kClassId)->toValue();
        EXPECT_TRUE(get(toplevel, type, "isSupported") == Nerith::kFalseValue);
        Nerith::ScriptInstance* resolver = make(toplevel, Abc::DNSResolver::kClassId);
        // The event's text form lands in the document (a bound method as
        // the listener).
        Nerith::ScriptInstance* heard =
            make(toplevel, Abc::XMLDocument::kClassId, {Nerith::kNullObjectValue});
        call(toplevel, resolver->toValue(), "addEventListener",
             {textValue(core, "error"), get(toplevel, heard->toValue(), "parseXML")});
        call(toplevel, resolver->toValue(), "lookup", {Nerith::kNullObjectValue, Nerith::kNullObjectValue});
        const std::string text = textOf(core, call(toplevel, heard->toValue(), "toString"));
        EXPECT_NE(text.find("type=&quot;error&quot;"), std::string::npos) << text;
        EXPECT_NE(text.find("errorID=2014"), std::string::npos) << text;
        EXPECT_NE(text.find("Feature is not available at this time."), std::string::npos) << text;
    });
}

TEST_F(UnavailableServicesTest, RecordsStartEmpty) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* service = make(toplevel, Abc::SRVRecord::kClassId);
        EXPECT_EQ(core.valueToNumber(get(toplevel, service->toValue(), "port")), 0);
        EXPECT_EQ(textOf(core, get(toplevel, service->toValue(), "target")), "");
        EXPECT_EQ(textOf(core, get(toplevel, service->toValue(), "name")), "");
        Nerith::ScriptInstance* mail = make(toplevel, Abc::MXRecord::kClassId);
        EXPECT_EQ(core.valueToNumber(get(toplevel, mail->toValue(), "preference")), 0);
    });
}

TEST_F(UnavailableServicesTest, SecureSocketsCannotBeMadeButKeepTheirCodes) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        const Nerith::TaggedValue type = toplevel->playerClass(Abc::SecureSocket::kClassId)->toValue();
        EXPECT_TRUE(get(toplevel, type, "isSupported") == Nerith::kFalseValue);
        EXPECT_EQ(core.valueToNumber(get(toplevel, type, "SSL_CERT_API_ERROR")), 12);
        EXPECT_EQ(core.valueToNumber(get(toplevel, type, "SSL_OK")), 0);
        const Raised refused = raised(core, [&] { make(toplevel, Abc::SecureSocket::kClassId); });
        EXPECT_EQ(refused.id, 2014) << "IllegalOperationError, which keeps Error's name";
        const Nerith::TaggedValue status = toplevel->playerClass(Abc::CertificateStatus::kClassId)->toValue();
        EXPECT_EQ(textOf(core, get(toplevel, status, "INVALID_CHAIN")), "invalidChain");
    });
}

TEST_F(UnavailableServicesTest, CertificatesAndNamesHoldNoData) {
    withContent(kApplication, [&](PlayerAvmCore& core, PlayerToplevel* toplevel) {
        Nerith::ScriptInstance* certificate = make(toplevel, Abc::X509Certificate::kClassId);
        EXPECT_EQ(core.valueToNumber(get(toplevel, certificate->toValue(), "version")), 0);
        for (const char* field : {"serialNumber", "signatureAlgorithmOID", "signatureAlgorithmParams", "issuer",
                                  "validNotBefore", "validNotAfter", "subject", "subjectPublicKeyAlgorithmOID",
                                  "subjectPublicKey", "issuerUniqueID", "subjectUniqueID", "encoded"})
            EXPECT_TRUE(Nerith::isNull(get(toplevel, certificate->toValue(), field))) << field;
        Nerith::ScriptInstance* name = make(toplevel, Abc::X500DistinguishedName::kClassId);
        for (const char* field : {"commonName", "organizationName", "organizationalUnitName", "localityName",
                                  "stateOrProvinceName", "countryName"})
            EXPECT_TRUE(Nerith::isNull(get(toplevel, name->toValue(), field))) << field;
        EXPECT_EQ(textOf(core, call(toplevel, name->toValue(), "toString")), "[object X500DistinguishedName]");
    });
}

TEST(CertificateStatusNames, ResultsWithoutAVerdictOfTheirOwnAreInvalid) {
    const std::pair<uint32_t, const char*> cases[] = {{0, "trusted"},       {1, "invalid"},
                                                      {9, "invalid"},       {11, "notYetValid"},
                                                      {10, "invalidChain"}, {99, "invalid"}};
    for (const auto& [result, status] : cases)
        EXPECT_STREQ(certificateStatusForResult(result), status) << result;
}

}  // namespace
}  // namespace net_script_testing
