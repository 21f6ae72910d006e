// HTTPS end to end with throw-away certificates: the client verifies the
// server against the CA it trusts, refuses a certificate it cannot verify,
// and the server speaks no clear text on its TLS port.
#include "TestDatabase.h"
#include "AppServer.h"
#include "TestCertificates.h"
#include "net/HttpTransport.h"
#include "net/NetConnection.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace appserver;

namespace {

struct TlsServer {
    testing_tls::KeyPair ca = testing_tls::MakeCa("CA de teste");
    testing_tls::KeyPair otherCa = testing_tls::MakeCa("Outra CA");
    std::string caFile = testing_tls::WriteTempFile("pla-ca", ca.certPem);
    std::string otherCaFile = testing_tls::WriteTempFile("pla-other-ca", otherCa.certPem);
    std::unique_ptr<AppServer> app;
    int port = 0;

    TlsServer() {
        testing_tls::KeyPair server = testing_tls::MakeServerCertificate(ca, "127.0.0.1");
        AppServerOptions o;
        o.log = NullLogSink();
        o.http.tlsCertPem = server.certPem;
        o.http.tlsKeyPem = server.keyPem;
        app = std::make_unique<AppServer>(testdb::Demo(), o);
        port = app->Listen("127.0.0.1", 0);
    }
    ~TlsServer() {
        std::filesystem::remove(caFile);
        std::filesystem::remove(otherCaFile);
    }
    static TlsServer& Get() {
        static TlsServer s;
        return s;
    }
    std::unique_ptr<TNetConnection> connection(const std::string& url, const std::string& caFile) {
        auto c = std::make_unique<TNetConnection>("net", "Pla02000.rdmRetirada");
        c->Host = url;
        c->CaFile = caFile;
        c->ThrowException = false;
        return c;
    }
    std::string url(const char* scheme = "https") const { return std::string(scheme) + "://127.0.0.1:" + std::to_string(port); }
};

}  // namespace

TEST(Tls, ACertificateOfTheTrustedCaIsAcceptedAndCallsWork) {
    TlsServer& s = TlsServer::Get();
    auto c = s.connection(s.url(), s.caFile);
    ASSERT_NO_THROW(c->SignOn("DEMO", "demo"));
    EXPECT_TRUE(c->Call("GetTipoReti").IsPacket());
    // Sessions are kept per endpoint: the https:// one is not the http:// one.
    EXPECT_EQ(c->Endpoint(), s.url() );
}

TEST(Tls, ACertificateTheClientCannotVerifyIsRefused) {
    TlsServer& s = TlsServer::Get();
    auto wrong = s.connection(s.url(), s.otherCaFile);
    try {
        wrong->Open();
        FAIL() << "connected to a server whose certificate does not verify";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("Não foi possível conectar"), std::string::npos) << e.Message();
    }
    // The process-wide trusted CA serves connections that name none.
    net::SetTrustedCaFile(s.caFile);
    auto byDefault = s.connection(s.url(), "");
    EXPECT_NO_THROW(byDefault->Open());
    net::SetTrustedCaFile("");
}

TEST(Tls, TheTlsPortSpeaksNoClearText) {
    TlsServer& s = TlsServer::Get();
    auto clear = s.connection(s.url("http"), "");
    EXPECT_THROW(clear->Open(), Exception);
}

TEST(Tls, AServerWithoutItsKeyOrWithABadCertificateDoesNotStart) {
    HttpServerOptions o;
    o.tlsCertPem = TlsServer::Get().ca.certPem;
    EXPECT_THROW(HttpServer(TlsServer::Get().app->Service(), o), Exception);
    o.tlsKeyPem = "-----BEGIN PRIVATE KEY-----\nnonsense\n-----END PRIVATE KEY-----\n";
    HttpServer bad(TlsServer::Get().app->Service(), o);
    bad.Bind("127.0.0.1", 0);
    EXPECT_THROW(bad.Start(), Exception);
}
