// The cookie store: matching rules, Set-Cookie parsing, and the cookie file.

#include "engine/network/HttpCookie.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>

using gx::network::CookieInfo;
using gx::network::HttpCookie;

namespace {

// The store is handed the current time as an argument, so one fixed value in epoch seconds keeps
// the expiry checks repeatable. Expected values are written relative to it.
const int64_t kNow = 1700000000;

// Fills a record directly, bypassing the Set-Cookie parser, so a test can store combinations a
// server could not send, such as an empty domain. Expiry is text holding epoch seconds; the
// default "0" means the cookie has no expiry time, not that it expired in 1970.
CookieInfo cookie(const std::string& domain, bool tail, const std::string& path, bool secure, const std::string& name,
                  const std::string& value, const std::string& expires = "0") {
    CookieInfo c;
    c.domain = domain;
    c.tailmatch = tail;
    c.path = path;
    c.secure = secure;
    c.name = name;
    c.value = value;
    c.expires = expires;
    return c;
}

TEST(HttpCookieRules, DomainMatch) {
    struct Case {
        const char* host;
        const char* domain;
        bool match;
    };
    const Case cases[] = {
        {"example.com", "example.com", true},
        {"EXAMPLE.com", "example.COM", true},
        {"www.example.com", "example.com", true},
        {"a.b.example.com", "example.com", true},
        {"www.example.com", ".example.com", true},
        {"badexample.com", "example.com", false},
        {"example.com", "www.example.com", false},
        {"example.com.evil.org", "example.com", false},
        {"com", "example.com", false},
        {"10.1.2.3", "2.3", false},
        {"10.1.2.3", "10.1.2.3", true},
        {"example.com", "", false},
        {"", "example.com", false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(HttpCookie::domainMatch(k.host, k.domain), k.match) << k.host << " vs " << k.domain;
    }
}

// A cookie path is a prefix that must end at a segment boundary. "/docs" covers "/docs/a.html"
// because a slash follows the prefix, but not "/docsearch", where 's' follows. Unlike domains,
// paths are case-sensitive. An empty cookie path covers every request path, as "/" does.
TEST(HttpCookieRules, PathMatch) {
    struct Case {
        const char* request;
        const char* cookie;
        bool match;
    };
    const Case cases[] = {
        {"/", "/", true},
        {"/anything/deep", "/", true},
        {"/docs", "/docs", true},
        {"/docs/", "/docs", true},
        {"/docs/a.html", "/docs", true},
        {"/docs/a.html", "/docs/", true},
        {"/docsearch", "/docs", false},
        {"/doc", "/docs", false},
        {"/", "/docs", false},
        {"/Docs/a", "/docs", false},
        {"/x", "", true},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(HttpCookie::pathMatch(k.request, k.cookie), k.match) << k.request << " vs " << k.cookie;
    }
}

// Three spellings of one moment must all give 784111777, including the dashed form with a
// two-digit year and the form that puts the year last. Two-digit years land in the right century:
// 94 is read as 1994 and 21 as 2021. Out-of-range days and hours are refused rather than carried
// over into the next month or day.
TEST(HttpCookieRules, CookieDates) {
    struct Case {
        const char* text;
        bool ok;
        int64_t seconds;
    };
    const Case cases[] = {
        {"Thu, 01 Jan 1970 00:01:00 GMT", true, 60},
        {"Sun, 06 Nov 1994 08:49:37 GMT", true, 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", true, 784111777},
        {"Sun Nov  6 08:49:37 1994", true, 784111777},
        {"Wed, 09 Jun 2021 10:18:14 GMT", true, 1623233894},
        {"Wed, 09 Jun 21 10:18:14 GMT", true, 1623233894},
        {"Wed, 32 Jun 2021 10:18:14 GMT", false, 0},
        {"Wed, 09 Jun 2021 25:18:14 GMT", false, 0},
        {"Wed, 09 Foo 2021 10:18:14 GMT", false, 0},
        {"tomorrow", false, 0},
        {"", false, 0},
    };
    for (const Case& k : cases) {
        int64_t t = -1;
        EXPECT_EQ(HttpCookie::parseCookieDate(k.text, t), k.ok) << k.text;
        // The output is compared only after success; what a failed parse leaves in it is not part
        // of the contract tested here.
        if (k.ok) {
            EXPECT_EQ(t, k.seconds) << k.text;
        }
    }
}

// Which stored cookies a URL gets back.
TEST(HttpCookieStore, CookiesGoOnlyWhereTheyBelong) {
    HttpCookie store;
    // Each later cookie differs from "site" in the one property under test: host-only, a deeper
    // path, secure, already expired, not yet expired, or another domain. The insertion order
    // matters because the expected headers below depend on it.
    store.updateOrAddCookie(cookie("example.com", true, "/", false, "site", "1"));
    store.updateOrAddCookie(cookie("example.com", false, "/", false, "hostonly", "2"));
    store.updateOrAddCookie(cookie("example.com", true, "/shop", false, "cart", "3"));
    store.updateOrAddCookie(cookie("example.com", true, "/", true, "sec", "4"));
    store.updateOrAddCookie(cookie("example.com", true, "/", false, "old", "5", std::to_string(kNow - 1)));
    store.updateOrAddCookie(cookie("example.com", true, "/", false, "fresh", "6", std::to_string(kNow + 100)));
    store.updateOrAddCookie(cookie("other.org", true, "/", false, "other", "7"));

    struct Case {
        const char* url;
        const char* header;
    };
    // Cookies with a longer path come first and the rest keep store order, which is why "cart"
    // leads for /shop/basket though it was stored third. "/shopping" does not get it, since
    // "/shop" ends in the middle of a segment. "sec" appears only for https, "hostonly" disappears
    // on the www subdomain, and "old" is never sent because it ended one second before kNow.
    const Case cases[] = {
        {"http://example.com/", "site=1; hostonly=2; fresh=6"},
        {"https://example.com/", "site=1; hostonly=2; sec=4; fresh=6"},
        {"http://www.example.com/", "site=1; fresh=6"},
        {"http://example.com/shop/basket", "cart=3; site=1; hostonly=2; fresh=6"},
        {"http://example.com/shopping", "site=1; hostonly=2; fresh=6"},
        {"HTTP://Example.COM/x", "site=1; hostonly=2; fresh=6"},
        // A stored domain inside the path or query is not the URL's host.
        {"http://evil.net/example.com", ""},
        {"http://evil.net/?u=http://example.com/", ""},
        {"http://notexample.com/", ""},
        {"http://example.com.evil.net/", ""},
        {"http://other.org/", "other=7"},
        {"not a url", ""},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(store.cookieHeaderForURL(k.url, kNow), k.header) << k.url;
    }
    // The single-cookie lookup follows the same host rules as the header. It gives the first
    // match, and null rather than an empty record when nothing fits.
    const CookieInfo* first = store.getMatchCookie("http://www.example.com/", kNow);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "site");
    EXPECT_EQ(store.getMatchCookie("http://evil.net/example.com", kNow), nullptr);
}

TEST(HttpCookieStore, EmptyDomainMatchesNothing) {
    HttpCookie store;
    // Tail matching is on here because an empty string is a suffix of every host. Without a
    // special case, this cookie would go to every site.
    store.updateOrAddCookie(cookie("", true, "/", false, "n", "v"));
    EXPECT_EQ(store.getMatchCookie("http://example.com/", kNow), nullptr);
}

TEST(HttpCookieStore, IdentityIsNameDomainAndPath) {
    HttpCookie store;
    store.updateOrAddCookie(cookie("example.com", true, "/", false, "a", "1"));
    store.updateOrAddCookie(cookie("example.com", true, "/", false, "b", "2"));
    store.updateOrAddCookie(cookie("example.com", true, "/x", false, "a", "3"));
    // Differs from the first cookie in domain case, secure flag and value. The domain is compared
    // without case and the other two are not part of the identity, so this replaces entry 0
    // instead of adding a fourth. The cookie with path "/x" stays separate despite sharing its
    // name and domain.
    store.updateOrAddCookie(cookie("EXAMPLE.com", true, "/", true, "a", "4"));
    ASSERT_EQ(store.getCookies().size(), 3u);
    EXPECT_EQ(store.getCookies()[0].value, "4"); // replaced in place
    EXPECT_TRUE(store.getCookies()[0].secure);
    EXPECT_EQ(store.getCookies()[1].name, "b");
    EXPECT_EQ(store.getCookies()[2].path, "/x");
}

// One row of the parser table. A null name means that nothing should be stored, either because the
// header is refused or because it is an accepted deletion; the other expected fields are then
// ignored.
struct SetCookieCase {
    const char* url;
    const char* header;
    bool accepted;
    // expected stored cookie when accepted and not a deletion
    const char* domain;
    bool tailmatch;
    const char* path;
    bool secure;
    const char* name;
    const char* value;
    int64_t expires;
};

// Lets a failing case show its header. PrintToString quotes and escapes the text, so the tab and
// newline cases stay readable on one line.
std::ostream& operator<<(std::ostream& os, const SetCookieCase& k) {
    return os << ::testing::PrintToString(std::string(k.header));
}

class HttpCookieSetCookieTest : public ::testing::TestWithParam<SetCookieCase> {};

TEST_P(HttpCookieSetCookieTest, ParsesAttributesAndRefusesForeignDomains) {
    const SetCookieCase& k = GetParam();
    HttpCookie store;
    EXPECT_EQ(store.setCookieFromHeader(k.header, k.url, kNow), k.accepted);
    // Accepted deletions end here too: the call returns true yet leaves the store empty. Returning
    // early also matters because the expected strings in these rows are null and must not reach
    // the string comparisons below.
    if (!k.accepted || !k.name) {
        EXPECT_TRUE(store.getCookies().empty());
        return;
    }
    ASSERT_EQ(store.getCookies().size(), 1u);
    const CookieInfo& c = store.getCookies()[0];
    EXPECT_EQ(c.domain, k.domain);
    EXPECT_EQ(c.tailmatch, k.tailmatch);
    EXPECT_EQ(c.path, k.path);
    EXPECT_EQ(c.secure, k.secure);
    EXPECT_EQ(c.name, k.name);
    EXPECT_EQ(c.value, k.value);
    EXPECT_EQ(c.expiryTime(), k.expires);
}

// Without a Path attribute, the path is the request path up to its last slash: "/a/b/page" gives
// "/a/b" and "/page" gives "/". Without Domain the cookie is host-only; with it, the dot is
// dropped, the name lowercased and tail matching turned on. Max-Age beats Expires, so the row with
// both expects 1700000060, while an unreadable Max-Age is ignored. Secure is refused over plain
// http. A newline in the value refuses the header, but a tab is kept.
INSTANTIATE_TEST_SUITE_P(
    Headers, HttpCookieSetCookieTest,
    ::testing::Values(
        SetCookieCase{"http://www.example.com/a/b/page", "sid=abc", true, "www.example.com", false, "/a/b", false,
                      "sid", "abc", 0},
        SetCookieCase{"http://www.example.com/page", " sid = abc ; Path=/p", true, "www.example.com", false, "/p",
                      false, "sid", "abc", 0},
        SetCookieCase{"http://www.example.com/", "sid=abc; Domain=.Example.com", true, "example.com", true, "/", false,
                      "sid", "abc", 0},
        SetCookieCase{"http://www.example.com/", "sid=abc; Domain=other.com", false, nullptr, false, nullptr, false,
                      nullptr, nullptr, 0},
        SetCookieCase{"http://example.com/", "sid=abc; Domain=www.example.com", false, nullptr, false, nullptr, false,
                      nullptr, nullptr, 0},
        SetCookieCase{"https://example.com/", "s=1; Secure; HttpOnly", true, "example.com", false, "/", true, "s", "1",
                      0},
        SetCookieCase{"http://example.com/", "s=1; Secure", false, nullptr, false, nullptr, false, nullptr, nullptr, 0},
        SetCookieCase{"http://example.com/", "e=1; Expires=Wed, 09 Jun 2100 10:18:14 GMT", true, "example.com", false,
                      "/", false, "e", "1", 4116219494},
        SetCookieCase{"http://example.com/", "m=1; Expires=Wed, 09 Jun 2100 10:18:14 GMT; Max-Age=60", true,
                      "example.com", false, "/", false, "m", "1", kNow + 60},
        SetCookieCase{"http://example.com/", "m=1; Max-Age=abc", true, "example.com", false, "/", false, "m", "1", 0},
        SetCookieCase{"http://example.com/", "gone=1; Max-Age=0", true, nullptr, false, nullptr, false, nullptr,
                      nullptr, 0},
        SetCookieCase{"http://example.com/", "gone=1; Expires=Thu, 01 Jan 1970 00:01:00 GMT", true, nullptr, false,
                      nullptr, false, nullptr, nullptr, 0},
        SetCookieCase{"http://example.com/", "noequals", false, nullptr, false, nullptr, false, nullptr, nullptr, 0},
        SetCookieCase{"http://example.com/", "=novalue", false, nullptr, false, nullptr, false, nullptr, nullptr, 0},
        SetCookieCase{"http://example.com/", "a=b\nc", false, nullptr, false, nullptr, false, nullptr, nullptr, 0},
        SetCookieCase{"http://example.com/", "t=a\tb", true, "example.com", false, "/", false, "t", "a\tb", 0},
        SetCookieCase{"http://10.0.0.5/", "ip=1; Domain=0.5", false, nullptr, false, nullptr, false, nullptr, nullptr,
                      0}),
    [](const ::testing::TestParamInfo<SetCookieCase>& i) { return "Case" + std::to_string(i.index); });

TEST(HttpCookieStore, ExpiredSetCookieDeletesTheStoredCookie) {
    HttpCookie store;
    ASSERT_TRUE(store.setCookieFromHeader("sid=1; Path=/", "http://example.com/", kNow));
    ASSERT_TRUE(store.setCookieFromHeader("other=2; Path=/", "http://example.com/", kNow));
    ASSERT_EQ(store.getCookies().size(), 2u);
    // Deletion finds its target by name, domain and path, so this header repeats "Path=/" from the
    // one that set the cookie. The empty value plays no part; the zero Max-Age causes the removal.
    ASSERT_TRUE(store.setCookieFromHeader("sid=; Path=/; Max-Age=0", "http://example.com/", kNow));
    ASSERT_EQ(store.getCookies().size(), 1u);
    EXPECT_EQ(store.getCookies()[0].name, "other");
    // Cookies that expire later fall out once their time has passed.
    ASSERT_TRUE(store.setCookieFromHeader("brief=1; Max-Age=5", "http://example.com/", kNow));
    // The expiry is kNow + 5 and is exclusive: the cookie is still sent at kNow + 4 and no longer
    // at kNow + 5.
    EXPECT_EQ(store.cookieHeaderForURL("http://example.com/", kNow + 4), "other=2; brief=1");
    EXPECT_EQ(store.cookieHeaderForURL("http://example.com/", kNow + 5), "other=2");
    // Uses the same boundary as sending, so "brief" goes at exactly its expiry second. "other" has
    // no expiry and stays.
    store.removeExpired(kNow + 5);
    EXPECT_EQ(store.getCookies().size(), 1u);
}

// A Max-Age at or near the 64-bit limit saturates the expiry: the cookie is
// kept (replacing the older one of the same name), never wrapped into the past.
TEST(HttpCookieStore, HugeMaxAgeSaturatesTheExpiry) {
    // The first two values fit in 64 bits but overflow once kNow is added; the second is only 807
    // below the limit. The last two are too long to fit at all, so they test the number parsing
    // rather than the addition.
    for (const char* maxAge :
         {"9223372036854775807", "9223372036854775000", "9223372036854775807000", "9223372036854775807000000000000"}) {
        SCOPED_TRACE(maxAge);
        HttpCookie store;
        // The older cookie makes a wrapped expiry visible: a time in the past would act as a
        // deletion and leave the store empty instead of holding "new".
        ASSERT_TRUE(store.setCookieFromHeader("sid=old; Path=/", "http://example.com/", kNow));
        ASSERT_TRUE(
            store.setCookieFromHeader(std::string("sid=new; Path=/; Max-Age=") + maxAge, "http://example.com/", kNow));
        ASSERT_EQ(store.getCookies().size(), 1u);
        EXPECT_EQ(store.getCookies()[0].value, "new");
        EXPECT_EQ(store.getCookies()[0].expires, std::to_string(INT64_MAX));
        EXPECT_EQ(store.cookieHeaderForURL("http://example.com/", kNow), "sid=new");
        EXPECT_EQ(store.cookieHeaderForURL("http://example.com/", INT64_MAX - 1), "sid=new");
    }
}

// Gives each test its own temporary folder, so no cookie file carries over from one test to
// another. The file name is appended directly, which relies on the folder path ending in a slash.
class HttpCookieFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gx::test::makeTempDir("cookies");
        ASSERT_FALSE(dir.empty());
        file = dir + "cookies.txt";
    }
    void TearDown() override { gx::test::removeTree(dir); }
    // Opened in binary mode so the tests compare the exact bytes written. A file that cannot be
    // opened reads as an empty string.
    std::string readAll() {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir, file;
};

// The exact preamble of every written file, five lines counting the blank one at the end. The line
// count in the corruption test depends on this.
const char kHeader[] = "# Netscape HTTP Cookie File\n"
                       "# https://curl.se/docs/http-cookies.html\n"
                       "# This file was generated by the gx engine! Edit at your own risk.\n"
                       "# This is a test of the gx engine's cookie writing.\n"
                       "\n";

TEST_F(HttpCookieFileTest, EmptyStoreWritesOnlyTheHeader) {
    HttpCookie store;
    store.setCookieFileName(file);
    ASSERT_TRUE(store.writeFile());
    EXPECT_EQ(readAll(), kHeader);
}

TEST_F(HttpCookieFileTest, RecordsAreTabSeparatedInStoreOrder) {
    HttpCookie store;
    store.setCookieFileName(file);
    // The fields go out as domain, tail match, path, secure, expiry, name, value. The two cookies
    // have opposite flags, so both spellings, TRUE and FALSE, are covered in both columns.
    store.updateOrAddCookie(cookie("example.com", true, "/app", true, "token", "xyz", "60"));
    store.updateOrAddCookie(cookie("host.org", false, "/", false, "s", "1", "0"));
    ASSERT_TRUE(store.writeFile());
    EXPECT_EQ(readAll(), std::string(kHeader) + "example.com\tTRUE\t/app\tTRUE\t60\ttoken\txyz\n" +
                             "host.org\tFALSE\t/\tFALSE\t0\ts\t1\n");
}

TEST_F(HttpCookieFileTest, TabsAndLineBreaksCannotCorruptTheFile) {
    HttpCookie store;
    store.setCookieFileName(file);
    // Written raw, the newline would end the record early and the text after it would read back as
    // a second, well-formed cookie named "injected". The trailing "%41" checks that the escape
    // character is itself escaped: it is stored as "%2541", so reading returns "%41" and not "A".
    std::string nasty = "a\tb\nexample.com\tTRUE\t/\tFALSE\t0\tinjected\tyes\r%41";
    store.updateOrAddCookie(cookie("example.com", true, "/", false, "n", nasty));
    store.updateOrAddCookie(cookie("example.com", true, "/", false, "plain", "100%"));
    ASSERT_TRUE(store.writeFile());
    std::string text = readAll();
    // Header lines, the empty line, and exactly one line per cookie.
    size_t lines = 0;
    // Each comparison adds 0 or 1. Five preamble lines plus two cookies make the expected 7; an
    // unescaped newline would raise the count.
    for (char ch : text) lines += ch == '\n';
    EXPECT_EQ(lines, 7u);
    EXPECT_NE(text.find("\tn\ta%09b%0Aexample.com%09TRUE%09/%09FALSE%090%09injected%09yes%0D%2541\n"),
              std::string::npos);
    EXPECT_NE(text.find("\tplain\t100%25\n"), std::string::npos);

    // A separate store proves that the values come from the file and not from memory.
    HttpCookie back;
    back.setCookieFileName(file);
    ASSERT_TRUE(back.readFile());
    ASSERT_EQ(back.getCookies().size(), 2u);
    EXPECT_EQ(back.getCookies()[0].value, nasty);
    EXPECT_EQ(back.getCookies()[1].value, "100%");
}

TEST_F(HttpCookieFileTest, ReadingSkipsExpiredAndMalformedLines) {
    {
        // readFile takes no time argument, so the expiries are far from the present: 60 is a
        // minute after the epoch and 4102444800 is the start of 2100. A leading dot is dropped
        // from the domain. "#HttpOnly_" marks a cookie even though other lines starting with '#'
        // are comments. The line with three fields is skipped without failing the whole read.
        std::ofstream out(file);
        out << kHeader << "example.com\tTRUE\t/\tFALSE\t0\tsession\t1\n"
            << ".example.com\tTRUE\t/\tTRUE\t4102444800\tlong\t2\n"
            << "#HttpOnly_example.com\tFALSE\t/\tFALSE\t0\thttponly\t3\n"
            << "example.com\tTRUE\t/\tFALSE\t60\texpired\t4\n"
            << "too\tfew\tfields\n";
    }
    HttpCookie store;
    store.setCookieFileName(file);
    ASSERT_TRUE(store.readFile());
    ASSERT_EQ(store.getCookies().size(), 3u);
    EXPECT_EQ(store.getCookies()[0].name, "session");
    EXPECT_EQ(store.getCookies()[1].domain, "example.com");
    EXPECT_EQ(store.getCookies()[1].expiryTime(), 4102444800);
    EXPECT_EQ(store.getCookies()[2].name, "httponly");
}

TEST_F(HttpCookieFileTest, UnwritableOrMissingFileIsReported) {
    HttpCookie store;
    // The parent folders do not exist and writeFile is expected to fail rather than create them.
    store.setCookieFileName(dir + "no/such/folder/cookies.txt");
    store.updateOrAddCookie(cookie("example.com", true, "/", false, "a", "1"));
    EXPECT_FALSE(store.writeFile());
    EXPECT_FALSE(store.readFile());
    // A failed read must leave the cookies already in memory untouched.
    EXPECT_EQ(store.getCookies().size(), 1u);
}

} // namespace
