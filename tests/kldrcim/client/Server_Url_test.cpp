#include "kldrcim/client/Server_Url.h"

#include <gtest/gtest.h>

namespace KPRV::kldrcim {
namespace {

std::string read(const std::string& text)
{
    Server_Url url;
    std::string error;
    if (!parse_server_url(text, url, error))
        return "refused: " + error;
    return (url.user ? *url.user + " at " : "") + url.text();
}

TEST(Server_Url, HasAPortOfItsScheme)
{
    EXPECT_EQ("http://host:5988", read("http://host"));
    EXPECT_EQ("https://host:5989", read("https://host/"));
    EXPECT_EQ("http://10.0.0.1:80", read("http://10.0.0.1:80"));
    EXPECT_EQ("http://[::1]:5988", read("http://[::1]"));
    EXPECT_EQ("https://[fe80::1]:7000", read("https://[fe80::1]:7000/"));
}

TEST(Server_Url, HasAUserWhoseNameIsDecoded)
{
    EXPECT_EQ("me at http://host:5988", read("http://me@host"));
    EXPECT_EQ("u:s@r at https://host:1", read("https://u%3As%40r@host:1"));
    EXPECT_EQ("100% at http://host:5988", read("http://100%@host"));
}

TEST(Server_Url, TakesNoPassword)
{
    EXPECT_EQ("refused: a password in the server's address could be read by everybody; --password-file names "
              "a file "
              "that holds it",
              read("http://me:secret@host"));
}

TEST(Server_Url, RefusesWhatIsNone)
{
    for (const char* text : {"", "host", "host:5988", "ftp://host", "http://", "http:///", "http://host:0",
                             "http://host:x", "http://host:65536", "http://host/cimom", "http://a b",
                             "http://@host", "http://[::1", "http://[x]"})
        EXPECT_EQ(0U, read(text).find("refused: no server address \"" + std::string(text) + "\""))
            << read(text);
}

TEST(Server_Url, KnowsWhatStaysOnThisMachine)
{
    for (const auto& [text, stays] : {std::pair("http://localhost", true),
                                      {"http://127.0.0.2", true},
                                      {"http://[::1]", true},
                                      {"http://host", false},
                                      {"http://10.0.0.1", false}}) {
        Server_Url url;
        std::string error;
        ASSERT_TRUE(parse_server_url(text, url, error));
        EXPECT_EQ(stays, url.is_loopback()) << text;
    }
}

} // namespace
} // namespace KPRV::kldrcim
