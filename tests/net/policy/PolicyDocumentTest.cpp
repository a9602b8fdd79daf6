// The policy document: which texts are accepted, what their rules grant,
// the meta-policy they announce, and the URL forms of files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/PolicyFile.h"
#include "net/PolicyFileManager.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContextTable.h"
#include "tests/player/PlayerTestSupport.h"

namespace net_policy_testing {
namespace {

using PolicyDocumentTest = player_testing::PlayerTest;

PolicyFile* documentFile(CTPlayer& player, TXgc::GC& gc, const char* url) {
    SandboxDomain* domain = player.securityContexts().getPolicyDomain(&gc, url);
    EXPECT_NE(domain, nullptr) << url;
    auto* file = new PolicyFile(&player.policyFiles(), &player, domain, false);
    file->url = url;
    file->finalUrl = url;
    file->setUrl(url);
    return file;
}

bool logHas(PolicyFileManager& manager, const char* identifier) {
    for (const std::string& line : manager.logLines()) {
        if (line.find(identifier) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(PolicyDocumentTest, OnlyWellFormedDocumentsAreAccepted) {
    struct Case {
        const char* text;
        bool accepted;
        size_t rules;
    };
    const Case cases[] = {
        {"<cross-domain-policy/>", true, 0},
        {"<?xml version=\"1.0\"?><!DOCTYPE cross-domain-policy SYSTEM \"x.dtd\"><cross-domain-policy>"
         "<allow-access-from domain=\"*\"/></cross-domain-policy>",
         true, 1},
        {"\xEF\xBB\xBF <cross-domain-policy><allow-access-from domain=\"a.com\"/></cross-domain-policy>",
         true, 1},
        {"<cross-domain-policy><allow-access-from domain=\"a.com\"/>", false, 0},
        {"<cross-domain-policy>text<allow-access-from domain=\"a.com\"/></cross-domain-policy>", false, 0},
        {"<cross-domain-policy><other><deep>x</deep></other><allow-access-from domain=\"a.com\"/>"
         "</cross-domain-policy>",
         true, 1},
        {"<cross-domain-policy><other><?xml version=\"1.0\"?></other></cross-domain-policy>", false, 0},
        {"<policy><allow-access-from domain=\"a.com\"/></policy>", false, 0},
        {"<cross-domain-policy/><cross-domain-policy/>", false, 0},
        {"<cross-domain-policy><allow-access-from domain=\"a.com\"><allow-access-from domain=\"b.com\"/>"
         "</allow-access-from></cross-domain-policy>",
         false, 0},
        {"<cross-domain-policy><allow-access-from domain=\"a..com\"/><allow-access-from domain=\"b.com\"/>"
         "</cross-domain-policy>",
         true, 1},
        {"<cross-domain-policy><site-control permitted-cross-domain-policies=\"all\"></site-control>"
         "</cross-domain-policy>",
         false, 0},
        {"", false, 0},
    };
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        for (const Case& c : cases) {
            PolicyFile* file = documentFile(player, gc, "http://www.example.com/crossdomain.xml");
            EXPECT_EQ(player.policyFiles().parse(file, c.text), c.accepted) << c.text;
            EXPECT_EQ(file->accessRules.size(), c.rules) << c.text;
            delete file;
        }
    }));
}

TEST_F(PolicyDocumentTest, RulesGrantTheirDomainsHeadersAndSecurity) {
    struct Case {
        const char* rule;
        const char* key;
        bool insecure;
        bool granted;
    };
    const Case cases[] = {
        {"<allow-access-from domain=\"*.b.c\"/>", "b.c", true, true},
        {"<allow-access-from domain=\"*.b.c\"/>", "a.b.c", true, true},
        {"<allow-access-from domain=\"*.b.c\"/>", "xb.c", true, false},
        {"<allow-access-from domain=\"*\"/>", "*", true, true},
        {"<allow-access-from domain=\"a.com\"/>", "*", true, false},
        {"<allow-access-from domain=\"A.com\"/>", "a.COM", true, true},
        {"<allow-access-from domain=\"[::1]\"/>", "[::1]", true, true},
        {"<allow-access-from domain=\"127.000.0.1\"/>", "127.0.0.1", true, true},
        {"<allow-access-from domain=\"10.0.0.1\"/>", "10.0.0.1", true, true},
    };
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        for (const Case& c : cases) {
            PolicyFile* file = documentFile(player, gc, "http://www.example.com/crossdomain.xml");
            const std::string text = std::string("<cross-domain-policy>") + c.rule + "</cross-domain-policy>";
            EXPECT_TRUE(player.policyFiles().parse(file, text.c_str())) << c.rule;
            EXPECT_EQ(file->grants(PolicyFile::kAccessRules, c.key, c.insecure, {}, 0), c.granted)
                << c.rule << " " << c.key;
            delete file;
        }

        PolicyFile* https = documentFile(player, gc, "https://www.example.com/crossdomain.xml");
        ASSERT_TRUE(player.policyFiles().parse(
            https,
            "<cross-domain-policy><allow-access-from domain=\"a.com\"/>"
            "<allow-access-from domain=\"b.com\" secure=\"false\"/>"
            "<allow-access-from domain=\"c.com\" secure=\"maybe\"/></cross-domain-policy>"));
        EXPECT_EQ(https->accessRules.size(), 2u)
            << "a secure value other than true, false or default refuses";
        EXPECT_FALSE(https->grants(PolicyFile::kAccessRules, "a.com", true, {}, 0))
            << "https files are secure";
        EXPECT_TRUE(https->grants(PolicyFile::kAccessRules, "a.com", false, {}, 0));
        EXPECT_TRUE(https->grants(PolicyFile::kAccessRules, "b.com", true, {}, 0));
        delete https;

        PolicyFile* http = documentFile(player, gc, "http://www.example.com/crossdomain.xml");
        ASSERT_TRUE(player.policyFiles().parse(
            http,
            "<cross-domain-policy><allow-http-request-headers-from domain=\"*\" headers=\"X-One,X-Pre*\"/>"
            "<allow-http-request-headers-from domain=\"*\" headers=\"X One\"/></cross-domain-policy>"));
        EXPECT_EQ(http->headerRules.size(), 1u) << "a space makes the header list invalid";
        EXPECT_TRUE(logHas(player.policyFiles(), "IDS_CONSOLE_POLICY_FILE_BAD_ALLOW"));
        for (const auto& [names, granted] : std::vector<std::pair<std::vector<std::string>, bool>>{
                 {{"X-One"}, true}, {{"x-prefixed", "X-One"}, true}, {{"X-Two"}, false}, {{"X-Pr"}, false}}) {
            EXPECT_EQ(http->grants(PolicyFile::kHeaderRules, "a.com", true, names, 0), granted) << names[0];
        }
        EXPECT_FALSE(http->grants(PolicyFile::kAccessRules, "a.com", true, {}, 0));
        delete http;
    }));
}

// A socket policy file served from `url` (xmlsocket://host:port).
PolicyFile* socketFile(CTPlayer& player, TXgc::GC& gc, const char* url, int32_t servedPort) {
    PolicyFile* file = documentFile(player, gc, "http://127.0.0.1/crossdomain.xml");
    file->isSocket = true;
    file->servedPort = servedPort;
    file->url = url;
    file->finalUrl = url;
    return file;
}

TEST_F(PolicyDocumentTest, SocketPortListsKeepOnlyWhatTheServingPortMayGrant) {
    struct Case {
        const char* text;
        int32_t servedPort;
        std::vector<std::pair<int32_t, int32_t>> ranges;  // empty: the value is invalid
        bool warned;
    };
    const Case cases[] = {
        {"80,443,8000-8100", 843, {{80, 80}, {443, 443}, {8000, 8100}}, false},
        {"1-2000", 8080, {{1024, 2000}}, false},
        {"80", 8080, {}, true},
        {"0,8000", 843, {{8000, 8000}}, true},
        {"70000", 843, {}, true},
        {"9-8", 843, {}, true},
        {"80 ", 843, {}, false},
        {"80,", 843, {}, false},
        {"-80", 843, {}, false},
        {"", 843, {}, false},
    };
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        for (const Case& c : cases) {
            PolicyFile* file = socketFile(player, gc, "xmlsocket://127.0.0.1:843", c.servedPort);
            const size_t linesBefore = player.policyFiles().logLines().size();
            std::vector<PolicyPortRange> ranges;
            EXPECT_EQ(parsePortRanges(file, c.text, ranges), !c.ranges.empty()) << c.text;
            std::vector<std::pair<int32_t, int32_t>> found;
            for (const PolicyPortRange& range : ranges)
                found.emplace_back(range.low, range.high);
            EXPECT_EQ(found, c.ranges) << c.text;
            const auto& lines = player.policyFiles().logLines();
            const bool warned = lines.size() > linesBefore &&
                                lines.back().find("IDS_CONSOLE_POLICY_FILE_BAD_PORT_SPEC") != std::string::npos;
            EXPECT_EQ(warned, c.warned) << c.text;
            delete file;
        }
        PolicyFile* file = socketFile(player, gc, "xmlsocket://127.0.0.1:843", 843);
        std::vector<PolicyPortRange> all;
        ASSERT_TRUE(parsePortRanges(file, "*", all));
        ASSERT_EQ(all.size(), 1u);
        EXPECT_TRUE(all[0].all);
        delete file;
    }));
}

TEST_F(PolicyDocumentTest, SocketRulesNeedPortsAndTheirSecureValueWarnsOffTheMachine) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        PolicyFileManager& manager = player.policyFiles();
        PolicyFile* file = socketFile(player, gc, "xmlsocket://127.0.0.1:8080", 8080);
        ASSERT_TRUE(manager.parse(file,
                                  "<cross-domain-policy><allow-access-from domain=\"*\" to-ports=\"1-2000\" "
                                  "secure=\"false\"/><allow-access-from domain=\"a.com\" to-ports=\"80 \"/>"
                                  "<allow-access-from domain=\"b.com\"/>"
                                  "<allow-http-request-headers-from domain=\"*\" headers=\"*\"/>"
                                  "</cross-domain-policy>"));
        EXPECT_EQ(file->accessRules.size(), 1u) << "a rule without valid ports is refused";
        EXPECT_TRUE(file->headerRules.empty());
        EXPECT_TRUE(file->grants(PolicyFile::kAccessRules, "c.com", true, {}, 1500));
        EXPECT_FALSE(file->grants(PolicyFile::kAccessRules, "c.com", true, {}, 80))
            << "a grant served from 8080 never opens port 80";
        EXPECT_FALSE(file->grants(PolicyFile::kAccessRules, "c.com", true, {}, 2001));
        EXPECT_FALSE(logHas(manager, "IDS_CONSOLE_POLICY_SOCK_SECURE_ATTR")) << "a loopback host is believed";
        delete file;

        PolicyFile* remote = socketFile(player, gc, "xmlsocket://192.0.2.7:843", 843);
        ASSERT_TRUE(manager.parse(remote,
                                  "<cross-domain-policy><allow-access-from domain=\"*\" to-ports=\"80\" "
                                  "secure=\"true\"/></cross-domain-policy>"));
        EXPECT_TRUE(logHas(manager, "IDS_CONSOLE_POLICY_SOCK_SECURE_ATTR"));
        EXPECT_FALSE(remote->grants(PolicyFile::kAccessRules, "c.com", true, {}, 80))
            << "the value still counts";
        EXPECT_TRUE(remote->grants(PolicyFile::kAccessRules, "c.com", false, {}, 80));
        delete remote;
    }));
}

TEST_F(PolicyDocumentTest, MetaPoliciesComeFromTheMasterOrAHeader) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        PolicyFileManager& manager = player.policyFiles();
        PolicyFile* other = documentFile(player, gc, "http://a.example.com/sub/crossdomain.xml");
        EXPECT_FALSE(other->isMaster);
        EXPECT_TRUE(
            manager.parse(other,
                          "<cross-domain-policy><site-control permitted-cross-domain-policies=\"all\"/>"
                          "</cross-domain-policy>"));
        EXPECT_TRUE(logHas(manager, "IDS_CONSOLE_POLICY_FILE_SITE_NONMASTER"));
        EXPECT_EQ(other->domain()->httpMetaPolicy().state, 0);

        PolicyFile* master = documentFile(player, gc, "http://a.example.com/crossdomain.xml");
        EXPECT_TRUE(master->isMaster);
        EXPECT_EQ(master->domain()->masterPolicyFile(), master);
        EXPECT_TRUE(manager.parse(
            master,
            "<cross-domain-policy><site-control permitted-cross-domain-policies=\"master-only\"/>"
            "</cross-domain-policy>"));
        EXPECT_EQ(master->domain()->httpMetaPolicy().value, 4);
        EXPECT_EQ(master->domain()->httpMetaPolicy().state, 5);

        PolicyFile* headed = documentFile(player, gc, "http://b.example.com/crossdomain.xml");
        bool noneThisResponse = false;
        manager.applyMetaPolicyHeader(headed, "master-only, all", &noneThisResponse);
        EXPECT_EQ(headed->domain()->httpMetaPolicy().value, 4);
        EXPECT_EQ(headed->domain()->httpMetaPolicy().state, 4);
        EXPECT_TRUE(logHas(manager, "IDS_CONSOLE_META_POLICY_HDR_CONFLICT"));
        manager.applyMetaPolicyHeader(headed, "none-this-response", &noneThisResponse);
        EXPECT_TRUE(noneThisResponse);
        delete other;
        delete headed;
        EXPECT_EQ(master->domain()->masterPolicyFile(), master);
        SandboxDomain* domain = master->domain();
        delete master;
        EXPECT_EQ(domain->masterPolicyFile(), nullptr);
    }));
}

TEST(PolicyUrlFormsTest, MasterUrlsDirectoriesAndCoverage) {
    struct Case {
        const char* url;
        const char* master;
        const char* directory;
    };
    const Case cases[] = {
        {"http://a.com:8080/x/y.txt?q=/z", "http://a.com:8080/crossdomain.xml", "http://a.com:8080/x/"},
        {"http://a.com", "http://a.com/crossdomain.xml", "http://a.com/"},
        {"http://a.com/x%2fy%2E/z#f/g", "http://a.com/crossdomain.xml", "http://a.com/x/y./"},
        {"no-scheme", "no-scheme", "no-scheme/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PolicyFileManager::policyUrlFor(c.url, 0), c.master) << c.url;
        EXPECT_EQ(PolicyFileManager::directoryOf(c.url), c.directory) << c.url;
    }
}

TEST_F(PolicyDocumentTest, AFileCoversOnlyUrlsBelowItsDirectory) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC& gc) {
        PolicyFile* file = documentFile(player, gc, "http://a.com/data/crossdomain.xml");
        for (const auto& [url, covered] : std::vector<std::pair<const char*, bool>>{
                 {"http://a.com/data/x.txt", true},
                 {"http://A.com:80/data/x.txt", true},
                 {"http://a.com/data", true},
                 {"http://a.com/other/x.txt", false},
                 {"http://a.com/data/../other/x.txt", false},
                 {"http://a.com/data/%2e%2e/other/x.txt", false},
                 {"http://a.com/../x", false},
             }) {
            EXPECT_EQ(file->coversUrl(url), covered) << url;
        }
        delete file;
    }));
}

}  // namespace
}  // namespace net_policy_testing
