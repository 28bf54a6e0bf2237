/*
 * Runs a TLS server on a loopback port in a background thread and turns each HTTP request into one
 * scripted SOAP answer. A connection passes from Serve to a thread of its own in Handle, and
 * Respond checks the message, takes the next scenario and has BuildAnswer fill the marks of the
 * scenario file. Scenario queues, logs, receipts, authorisations and registered events are shared
 * by these threads and the test's thread under mutex_. That mutex is not recursive, so a method
 * holding it must not call another that locks.
 */
#include "tests/support/mock_authority/mock_authority.h"

#include <arpa/inet.h>
#include <libxml/parser.h>
#include <openssl/evp.h>
#include <zlib.h>
#include <libxml/xmlschemas.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "tests/support/mock_authority/test_pki.h"

namespace balcora_test {

namespace {

const std::string kScenarioFolder = std::string(BALCORA_FIXTURES_DIR) + "/sefaz/";
const std::string kSchemaFolder = std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_010_V1.30/";
// One certificate plays two parts here: trust anchor for the client's certificate, and source of
// the issuer names the server sends when it asks for one.
const std::string kClientTrust =
    std::string(BALCORA_FIXTURES_DIR) + "/certs/cert_cnpj_06157250000116.cert.pem";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("mock authority: no scenario file " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text between "<tag>" and "</tag>" (first occurrence), or "".
std::string Between(const std::string& text, const std::string& tag, std::size_t from = 0) {
  // Matches a start tag without prefix or attributes. For "cStat" the content begins 5 + 2 = 7
  // characters after the opening bracket. An element that is never closed gives "", the same
  // result as one that is absent.
  const auto start = text.find("<" + tag + ">", from);
  if (start == std::string::npos) return {};
  const auto begin = start + tag.size() + 2;
  const auto end = text.find("</" + tag + ">", begin);
  return end == std::string::npos ? std::string{} : text.substr(begin, end - begin);
}

// The content of the element `name` (any prefix), from after its start tag
// to its last end tag.
std::string ElementContent(const std::string& text, const std::string& name) {
  auto start = text.find(name);
  // A hit counts when an opening bracket or a prefix's colon stands before it, so the name in the
  // middle of a longer word is passed over.
  while (start != std::string::npos && !(text[start - 1] == '<' || text[start - 1] == ':'))
    start = text.find(name, start + 1);
  if (start == std::string::npos) return {};
  const auto open_end = text.find('>', start);
  // Searching from the back finds the outermost end tag. The hit is at the local name, so the step
  // back to the bracket below is what keeps a prefix such as "ws:" out of the content.
  const auto close = text.rfind(name + ">");
  if (open_end == std::string::npos || close == std::string::npos || close <= open_end) return {};
  const auto close_tag = text.rfind('<', close);
  return text.substr(open_end + 1, close_tag - open_end - 1);
}

// Skips the XML declaration, comments and other markup that opens with "?" or "!", then takes the
// name up to a space, slash or closing bracket. A prefix stays part of the name, and a text
// without any element gives "".
std::string RootName(const std::string& message) {
  std::size_t p = 0;
  while ((p = message.find('<', p)) != std::string::npos &&
         (message.compare(p, 2, "<?") == 0 || message.compare(p, 2, "<!") == 0))
    ++p;
  if (p == std::string::npos) return {};
  const auto end = message.find_first_of(" />", p + 1);
  return message.substr(p + 1, end - p - 1);
}

void Replace(std::string& text, const std::string& key, const std::string& value) {
  const std::string mark = "{{" + key + "}}";
  // The search goes on behind the inserted value, so a value that itself contains the mark is not
  // expanded again and cannot keep the loop running. A text without the mark stays as it is, which
  // lets BuildAnswer offer values that a scenario does not use.
  for (auto p = text.find(mark); p != std::string::npos; p = text.find(mark, p + value.size()))
    text.replace(p, mark.size(), value);
}

// Now in Brasília time, with its offset.
std::string NowBrasilia() {
  // The clock is moved back three hours before it is split as UTC, so the fields match the fixed
  // "-03:00" whatever the machine's time zone: 02:30 UTC becomes 23:30 of the day before.
  const std::time_t t = std::time(nullptr) - 3 * 3600;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
  return text;
}

// Pads n with zeros so that prefix and digits make 15 characters: "1352" and 7 give "1352", ten
// zeros and a 7. The width is a minimum, so a number with more than 15 - 4 = 11 digits would
// lengthen the result.
std::string Number15(const std::string& prefix, long n) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*ld", static_cast<int>(15 - prefix.size()), n);
  return prefix + digits;
}

// Supplies the text for the statuses a test sets with ProtocolStatuses. One without a case here
// still gets an answer, with the default rejection text.
std::string Reason(int cStat) {
  switch (cStat) {
    case 100: return "Autorizado o uso da NF-e";
    case 110: return "Uso Denegado";
    case 301: return "Uso Denegado: Irregularidade fiscal do emitente";
    case 539: return "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso";
    default: return "Rejeição: Erro não catalogado";
  }
}

// Any code but 200 is sent with the reason "Internal Server Error". The length is counted in
// bytes, as HTTP wants it for UTF-8 text, and "Connection: close" matches Handle, which serves one
// request per connection.
std::string HttpAnswer(int code, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(code) + (code == 200 ? " OK" : " Internal Server Error") +
         "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The message goes in unescaped, so callers pass finished XML. The service's namespace becomes the
// default one of the result element, and a message without its own xmlns inherits it.
std::string SoapAnswer(const std::string& service_ns, const std::string& message,
                       const std::string& result = "nfeResultMsg") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><" + result + " xmlns=\"" +
         service_ns + "\">" + message + "</" + result + "></soap:Body></soap:Envelope>";
}

struct ServiceInfo {
  TMockService service;
  // Empty: the schema package carries no schemas of this service, whose
  // messages then go unchecked.
  std::string answer_schema;
  // The body element of the answer.
  std::string result = "nfeResultMsg";
  // The request's schema; empty: the root's name + "_v4.00.xsd".
  std::string request_schema{};
};

// The strictest published schema of an event batch: cancellations and
// correction letters have their own, the others the generic one.
std::string EventBatchSchema(const std::string& message) {
  // The set folds repeated types together: two cancellations leave the single entry 110111 and get
  // the strict schema, while a cancellation with a correction letter leaves two entries and falls
  // through to the generic one, as does a batch without any type.
  std::set<std::string> types;
  for (auto p = message.find("<tpEvento>"); p != std::string::npos;
       p = message.find("<tpEvento>", p + 1))
    types.insert(message.substr(p + 10, 6));
  if (types == std::set<std::string>{"110111"}) return "envEventoCancNFe_v1.00.xsd";
  if (types == std::set<std::string>{"110110"}) return "envCCe_v1.00.xsd";
  return "envEvento_v1.00.xsd";
}

// Maps the message's root element to its service, not the address the client called. An unknown
// root returns false and leaves info untouched.
bool ServiceOf(const std::string& root, const std::string& message, ServiceInfo& info) {
  // Each assignment replaces the whole struct, so what it does not list falls back to the
  // defaults. For consStatServ the result element stays nfeResultMsg and the request schema stays
  // empty, which Respond resolves to "consStatServ_v4.00.xsd".
  if (root == "consStatServ") info = {TMockService::Status, "retConsStatServ_v4.00.xsd"};
  else if (root == "enviNFe") info = {TMockService::Authorisation, "retEnviNFe_v4.00.xsd"};
  else if (root == "consReciNFe") info = {TMockService::ReceiptQuery, "retConsReciNFe_v4.00.xsd"};
  else if (root == "consSitNFe") info = {TMockService::Consultation, "retConsSitNFe_v4.00.xsd"};
  else if (root == "inutNFe") info = {TMockService::Voiding, "retInutNFe_v4.00.xsd"};
  else if (root == "admCscNFCe") info = {TMockService::Csc, "", "admCscNFCeResult"};
  else if (root == "envEvento")
    info = {TMockService::Event, "retEnvEvento_v1.00.xsd", "nfeResultMsg",
            EventBatchSchema(message)};
  else if (root == "ConsCad")
    info = {TMockService::Registry, "retConsCad_v2.00.xsd", "nfeResultMsg", "consCad_v2.00.xsd"};
  else if (root == "distDFeInt")
    info = {TMockService::Distribution, "retDistDFeInt_v1.01.xsd", "nfeDistDFeInteresseResult",
            "distDFeInt_v1.01.xsd"};
  else return false;
  return true;
}

// The namespace of the envelope body's element: the service's.
std::string BodyNamespace(const std::string& envelope) {
  // Finds the Body tag under any prefix, then looks at the first tag after it. The namespace must
  // be declared in that very tag: an xmlns found beyond its closing bracket belongs to a deeper
  // element and gives "".
  auto p = envelope.find("Body>");
  if (p == std::string::npos) return {};
  p = envelope.find('<', p);
  const auto end = envelope.find('>', p);
  const auto ns = envelope.find("xmlns=\"", p);
  if (p == std::string::npos || ns == std::string::npos || ns > end) return {};
  return envelope.substr(ns + 7, envelope.find('"', ns + 7) - ns - 7);
}

// gzip of a text, in Base64: the form of a distribution answer's docZip.
std::string GzipBase64(const std::string& text) {
  z_stream z{};
  // In zlib, 15 is the largest window and the added 16 asks for a gzip header and trailer in place
  // of the zlib ones.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("mock authority: gzip failed");
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room to end
  // the stream. Any result but Z_STREAM_END counts as failure, and it is tested after deflateEnd
  // so that the throw leaks nothing.
  std::string packed(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  const int done = deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  if (done != Z_STREAM_END) throw std::runtime_error("mock authority: gzip failed");
  // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
  // terminating zero: 10 bytes need 4 * 4 + 1 = 17. The call returns 16, without the zero, and the
  // string is cut to that.
  std::string base64(4 * ((packed.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                reinterpret_cast<const unsigned char*>(packed.data()),
                                static_cast<int>(packed.size()));
  base64.resize(static_cast<std::size_t>(n));
  return base64;
}

// libxml2 calls this once per error, and the messages pile up in the caller's string. The size is
// tested before appending, so the last message may carry the text past 2000 characters, but
// nothing is added after that.
void CollectSchemaError(void* data, const xmlError* error) {
  auto* text = static_cast<std::string*>(data);
  if (error != nullptr && error->message != nullptr && text->size() < 2000) *text += error->message;
}

}  // namespace

// Keeps the OpenSSL type and the test certificates out of the header. If the authority's
// constructor throws, this member is already complete and is destroyed, so ctx may still be null
// or only partly set up at that point.
struct TMockAuthority::Tls {
  explicit Tls(const std::string& folder) : pki(folder) {}
  ~Tls() {
    if (ctx != nullptr) SSL_CTX_free(ctx);
  }
  TTestPki pki;
  SSL_CTX* ctx = nullptr;
};

TMockAuthority::TMockAuthority(const std::string& folder, TMockServerCertificate certificate)
    : folder_(folder), tls_(std::make_unique<Tls>(folder)) {
  // libxml2 is initialised here, on one thread, before connection threads begin to parse in
  // parallel.
  xmlInitParser();
  // Answering a client that already gave up must not end the test program.
  ::signal(SIGPIPE, SIG_IGN);
  TServerCertificateFiles files;
  switch (certificate) {
    case TMockServerCertificate::Trusted:
      files = tls_->pki.ServerCertificate("localhost", {"localhost", "127.0.0.1"});
      break;
    case TMockServerCertificate::OtherHost:
      files = tls_->pki.ServerCertificate("nfe.fazenda.exemplo.gov.br",
                                          {"nfe.fazenda.exemplo.gov.br"});
      break;
    // The names are those of the Trusted case and only the last argument differs, so a client that
    // refuses this certificate cannot be doing so because of the host name.
    case TMockServerCertificate::Untrusted:
      files = tls_->pki.ServerCertificate("localhost", {"localhost", "127.0.0.1"}, false);
      break;
  }
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  tls_->ctx = ctx;
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate_chain_file(ctx, files.certificate.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, files.key.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_load_verify_locations(ctx, kClientTrust.c_str(), nullptr) != 1)
    throw std::runtime_error("mock authority: TLS set-up failed");
  // These names go out with the certificate request, so a client holding several certificates can
  // pick a fitting one. The context takes ownership of the list.
  SSL_CTX_set_client_CA_list(ctx, SSL_load_client_CA_file(kClientTrust.c_str()));
  // Lets verification stop at the certificate in kClientTrust even when it is not self-signed. By
  // default OpenSSL goes on looking for a self-signed root and would refuse the client.
  X509_STORE_set_flags(SSL_CTX_get_cert_store(ctx), X509_V_FLAG_PARTIAL_CHAIN);
  // On a server, SSL_VERIFY_PEER alone still admits a client that sends no certificate; the second
  // flag makes that handshake fail too.
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);

  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, so test programs can run side by side. getsockname
  // below reads back the number that Url hands out.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  // On failure the socket is closed by hand, because a constructor that throws never reaches the
  // destructor.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(listener_);
    throw std::runtime_error("mock authority: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last: Serve and Handle use the listener and the TLS context from their first moment.
  // Connections made before the thread runs wait in the listen backlog.
  thread_ = std::thread([this] { Serve(); });
}

TMockAuthority::~TMockAuthority() {
  // The order matters: the flag ends the loop in Serve, join waits for it and for the connection
  // threads it joins in turn, and only then is the listener closed, when no thread can still poll
  // it. A connection still being served holds up the destructor until it ends.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

const std::string& TMockAuthority::CaFile() const { return tls_->pki.CaFile(); }

std::string TMockAuthority::Url(const std::string& service) const {
  return "https://localhost:" + std::to_string(port_) + "/ws/" + service;
}

std::string TMockAuthority::WriteServicesTable(const std::string& path,
                                               const std::string& uf) const {
  std::ofstream out(path, std::ios::binary);
  for (const char* model : {"NFe", "NFCe"})
    for (const char* env : {"P", "H"}) {
      // With uf "RS" this gives the sections NFe_RS_P, NFe_RS_H, NFCe_RS_P and NFCe_RS_H. The
      // paths written below do not steer the answer; they reach the test through
      // TMockRequest::path, which is how it can tell which entry the client used.
      out << "[" << model << "_" << uf << "_" << env << "]\n";
      for (const char* service : {"NFeStatusServico", "NFeAutorizacao", "NFeRetAutorizacao",
                                  "NFeConsultaProtocolo", "NfeInutilizacao",
                                  "AdministrarCSCNFCe", "RecepcaoEvento", "NfeConsultaCadastro"})
        out << service << "_4.00=" << Url(std::string(service) + "4") << "\n";
      out << "URL-QRCode=" << Url("qrcode") << "\nURL-ConsultaNFCe=" << Url("consulta")
          << "\n\n";
    }
  // The national environment, the virtual authorisers and a state with a
  // registry of its own form (MT) answer here too.
  for (const char* other : {"AN", "SVRS", "SVC-AN", "SVC-RS", "MT"}) {
    // The loop above has already written the sections of uf, and a second one under the same name
    // would be a duplicate.
    if (other == uf) continue;
    for (const char* model : {"NFe", "NFCe"})
      for (const char* env : {"P", "H"})
        out << "[" << model << "_" << other << "_" << env << "]\nRecepcaoEvento_4.00="
            << Url(std::string(other) + "/RecepcaoEvento4") << "\nNfeConsultaCadastro_4.00="
            << Url(std::string(other) + "/NfeConsultaCadastro4") << "\nNFeDistribuicaoDFe_4.00="
            << Url(std::string(other) + "/NFeDistribuicaoDFe") << "\n\n";
  }
  return path;
}

// Replaces what is left of the service's queue instead of adding to it. An empty list brings back
// the default answers that BuildAnswer chooses.
void TMockAuthority::Answer(TMockService service, std::vector<std::string> scenarios) {
  const std::lock_guard lock(mutex_);
  scenarios_[service] = std::move(scenarios);
}

// The list must hold at least one status, since Protocols takes the last entry for every document
// beyond its end.
void TMockAuthority::ProtocolStatuses(std::vector<int> statuses) {
  const std::lock_guard lock(mutex_);
  protocol_statuses_ = std::move(statuses);
}

// Returns a copy made under the lock, so the test can walk through it while connections add more
// requests.
std::vector<TMockRequest> TMockAuthority::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> TMockAuthority::Errors() const {
  const std::lock_guard lock(mutex_);
  return errors_;
}

// The keys come out in the map's sorted order, not in the order of authorisation. Documents
// answered with 110 or 301 are among them, because Protocols remembers those as well.
std::vector<std::string> TMockAuthority::AuthorisedKeys() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& [key, _] : authorised_) keys.push_back(key);
  return keys;
}

// Takes the lock itself, so Respond calls it outside its own locked block.
void TMockAuthority::Error(const std::string& text) {
  const std::lock_guard lock(mutex_);
  errors_.push_back(text);
}

void TMockAuthority::Serve() {
  // One thread per connection, so a slow answer holds up no other call.
  std::vector<std::thread> connections;
  while (!stop_) {
    pollfd waiting{listener_, POLLIN, 0};
    // The wait ends after 100 ms even without a client, so stop_ is noticed soon; a blocking
    // accept could hold the destructor forever.
    if (::poll(&waiting, 1, 100) <= 0) continue;
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket < 0) continue;
    // The socket is captured by value because the loop variable is gone when the thread runs.
    // Closing it here, after Handle, covers each of Handle's early returns.
    connections.emplace_back([this, socket] {
      Handle(socket);
      ::close(socket);
    });
  }
  // The connection threads use this object, so Serve may not end before them.
  for (auto& c : connections) c.join();
}

void TMockAuthority::Handle(int socket) {
  // Five seconds for each blocking read or write: a client that connects and then stays silent
  // makes the call fail, instead of keeping this thread, and with it the destructor, waiting for
  // good.
  timeval limit{5, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(tls_->ctx), SSL_free);
  SSL_set_fd(ssl.get(), socket);
  if (SSL_accept(ssl.get()) != 1) {
    ERR_clear_error();
    return;  // no certificate, or a client that does not trust us
  }
  std::string data;
  char buffer[16384];
  std::size_t head_end = std::string::npos;
  std::size_t length = 0;
  // Reads until header and body are complete, however the client splits them. With the header's
  // end at 200 and a Content-Length of 50, the loop stops at 200 + 4 + 50 = 254 bytes. Without
  // that header the body counts as empty, and a connection that ends early is dropped without
  // being recorded.
  while (true) {
    const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
    if (n <= 0) return;
    data.append(buffer, static_cast<std::size_t>(n));
    if (head_end == std::string::npos && (head_end = data.find("\r\n\r\n")) != std::string::npos) {
      // Header names are case-insensitive, so the length is looked up in a lowered copy. The
      // original stays untouched for Respond, which needs the path and the SOAP action as sent.
      std::string lower = data.substr(0, head_end);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const auto p = lower.find("content-length:");
      if (p != std::string::npos) length = std::stoul(lower.substr(p + 15));
    }
    if (head_end != std::string::npos && data.size() >= head_end + 4 + length) break;
  }
  const std::string answer =
      Respond(data.substr(0, head_end), data.substr(head_end + 4, length));
  // An empty answer skips the TLS shutdown as well, so the client sees the connection break off.
  // The "#close" and "#lost" scenarios rely on this.
  if (!answer.empty()) {
    SSL_write(ssl.get(), answer.data(), static_cast<int>(answer.size()));
    SSL_shutdown(ssl.get());
  }
  ERR_clear_error();
}

// Takes names from the front but never removes the last one: a queue of A and B yields A, B, B and
// so on. A service without a queue yields "", which BuildAnswer reads as the default scenario.
std::string TMockAuthority::Scenario(TMockService service) {
  const std::lock_guard lock(mutex_);
  auto& queue = scenarios_[service];
  if (queue.empty()) return {};
  std::string next = queue.front();
  if (queue.size() > 1) queue.erase(queue.begin());
  return next;
}

// Compiles the schema anew on each call, so threads share no libxml2 objects. Messages are
// appended to error, which the caller passes in empty.
bool TMockAuthority::Validate(const std::string& message, const std::string& schema,
                              std::string& error) {
  const std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
      xmlSchemaNewParserCtxt((kSchemaFolder + schema).c_str()), xmlSchemaFreeParserCtxt);
  const std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> compiled(
      parser ? xmlSchemaParse(parser.get()) : nullptr, xmlSchemaFree);
  if (!compiled) {
    error = "schema " + schema + " not readable";
    return false;
  }
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(message.data(), static_cast<int>(message.size()), "message.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) {
    error = "not well-formed XML";
    return false;
  }
  // Declared after the schema and the document, the validation context is destroyed before them,
  // as it refers to both.
  const std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> valid(
      xmlSchemaNewValidCtxt(compiled.get()), xmlSchemaFreeValidCtxt);
  xmlSchemaSetValidStructuredErrors(valid.get(),
                                    reinterpret_cast<xmlStructuredErrorFunc>(&CollectSchemaError),
                                    &error);
  // Zero means valid. A positive result is a schema violation and a negative one an internal
  // error; both count as refused.
  return xmlSchemaValidateDoc(valid.get(), doc.get()) == 0;
}

std::string TMockAuthority::Respond(const std::string& head, const std::string& body) {
  TMockRequest request;
  // The path is what stands between the first two spaces of the request line: "POST /ws/qrcode
  // HTTP/1.1" gives "/ws/qrcode".
  request.path = head.substr(head.find(' ') + 1);
  request.path = request.path.substr(0, request.path.find(' '));
  // SOAP 1.2 carries the action in the content type, SOAP 1.1 in a header of its own. The header
  // is looked at second and wins when both are there.
  if (const auto p = head.find("action=\""); p != std::string::npos)
    request.soap_action = head.substr(p + 8, head.find('"', p + 8) - p - 8);
  if (const auto p = head.find("SOAPAction: \""); p != std::string::npos)
    request.soap_action = head.substr(p + 13, head.find('"', p + 13) - p - 13);
  request.envelope = body;
  request.message = ElementContent(body, "nfeDadosMsg");
  request.root = RootName(request.message);
  {
    // Recorded before any check, so a test also finds the requests that are refused below. The
    // block ends the lock before Error takes it again.
    const std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  // A server parses the envelope first: a declaration inside the body or a
  // broken tag never reaches the service.
  if (xmlDocPtr doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), "envelope.xml",
                                    nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                 XML_PARSE_NOWARNING);
      doc != nullptr) {
    xmlFreeDoc(doc);
  } else {
    Error("the envelope of <" + request.root + "> is not well-formed XML");
    return HttpAnswer(500, "<soap:Envelope/>");
  }
  ServiceInfo info{};
  if (!ServiceOf(request.root, request.message, info)) {
    Error("unknown request message <" + request.root + ">");
    return HttpAnswer(500, "<soap:Envelope/>");
  }
  std::string service_ns;
  // The answer has to carry the namespace the client used: taken from nfeDadosMsg when its first
  // attribute declares it, otherwise from the first element in the envelope's body.
  if (const auto p = body.find("nfeDadosMsg xmlns=\""); p != std::string::npos)
    service_ns = body.substr(p + 19, body.find('"', p + 19) - p - 19);
  else
    service_ns = BodyNamespace(body);

  std::string error;
  const std::string request_schema =
      info.request_schema.empty() ? request.root + "_v4.00.xsd" : info.request_schema;
  // An empty answer_schema switches off both checks, for the request here and for the answer
  // further down. A refused request returns before Scenario is called, so it uses up no entry of
  // the queue.
  if (!info.answer_schema.empty() && !Validate(request.message, request_schema, error)) {
    Error("request <" + request.root + "> refused by its schema: " + error);
    const bool batch = info.service == TMockService::Authorisation;
    std::string answer = ReadFile(kScenarioFolder + "rejeicao-schema.xml");
    // Builds the answer's root from the request's: consStatServ becomes retConsStatServ.
    Replace(answer, "root", "ret" + std::string(1, static_cast<char>(std::toupper(
                                       static_cast<unsigned char>(request.root[0])))) +
                                request.root.substr(1));
    Replace(answer, "cStat", batch ? "225" : "215");
    Replace(answer, "xMotivo", batch ? "Rejeição: Falha no Schema XML do lote de NFe"
                                     : "Rejeição: Falha no schema XML");
    Replace(answer, "dhRecbto", NowBrasilia());
    return HttpAnswer(200, SoapAnswer(service_ns, answer));
  }

  // The faults differ in what the authority remembers. "#http500", "#close" and "#malformed"
  // return before BuildAnswer, so nothing is registered. "#lost", "#garbled" and "#slow" clear the
  // name and run the default scenario, so a document can be authorised although the client never
  // gets a usable answer; a later consultation then finds it.
  std::string scenario = Scenario(info.service);
  if (scenario == "#http500")
    return HttpAnswer(500, SoapAnswer(service_ns, "<soap:Fault>Erro interno</soap:Fault>"));
  if (scenario == "#close") return {};
  const bool lost = scenario == "#lost";
  const bool garbled = scenario == "#garbled";
  if (lost || garbled) scenario.clear();
  if (scenario == "#malformed") {
    // Cut off in the middle of the answer message.
    const std::string whole = SoapAnswer(service_ns, "<retConsStatServ><cStat>107</cStat>");
    // The opening cStat tag has 7 characters, so adding 9 keeps two digits of the status: the
    // answer ends in "10" instead of 107. Content-Length fits the shortened text, so HTTP sees a
    // complete body and only the XML is broken.
    return HttpAnswer(200, whole.substr(0, whole.find("<cStat>") + 9));
  }
  if (scenario == "#slow") {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(slow_seconds_);
    // Sleeps in steps of 20 ms so that the destructor can cut the wait short. The mutex is not
    // held here, so other calls go on meanwhile.
    while (!stop_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    scenario.clear();
  }
  std::string message;
  // A scenario name without a file, or a receipt never issued, throws in BuildAnswer. The text
  // ends up in Errors and the client gets a 500, so the test can see the cause.
  try {
    message = BuildAnswer(info.service, scenario, request);
  } catch (const std::exception& e) {
    Error(e.what());
    return HttpAnswer(500, "<soap:Envelope/>");
  }
  // A mismatch is noted but the answer is still sent, so a scenario may be invalid on purpose; the
  // test then finds an entry in Errors.
  if (!info.answer_schema.empty() && !Validate(message, info.answer_schema, error))
    Error("answer to <" + request.root + "> refused by its schema: " + error);
  if (lost) return {};
  if (garbled) return HttpAnswer(200, SoapAnswer(service_ns, "Lote recebido &amp; processado"));
  return HttpAnswer(200, SoapAnswer(service_ns, message, info.result));
}

std::string TMockAuthority::Protocols(const Batch& batch, const std::string& tpAmb) {
  std::string protocols;
  // Read before locking, so other connections do not wait for the disk.
  const std::string model = ReadFile(kScenarioFolder + "prot.xml");
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < batch.keys.size(); ++i) {
    // Statuses 100 and 539 for three documents give 100, 539, 539. A protocol number is drawn for
    // each document, refused ones included.
    const int cStat = protocol_statuses_[std::min(i, protocol_statuses_.size() - 1)];
    Authorised given{Number15("1352", next_number_++), batch.digests[i], NowBrasilia(), cStat};
    std::string prot = model;
    Replace(prot, "tpAmb", tpAmb);
    Replace(prot, "chNFe", batch.keys[i]);
    Replace(prot, "dhRecbto", given.dhRecbto);
    Replace(prot, "nProt", given.nProt);
    Replace(prot, "digVal", given.digVal);
    Replace(prot, "cStat", std::to_string(cStat));
    Replace(prot, "xMotivo", Reason(cStat));
    protocols += prot;
    // Denied documents (110, 301) are kept like authorised ones, and a consultation finds them
    // with this protocol. A rejection such as 539 leaves no trace, so the same key can be sent
    // again. A key already present gets the new protocol.
    if (cStat == 100 || cStat == 110 || cStat == 301) authorised_[batch.keys[i]] = given;
  }
  return protocols;
}

std::string TMockAuthority::EventAnswer(const std::string& scenario, const std::string& m) {
  std::string answer = ReadFile(kScenarioFolder + scenario + ".xml");
  const std::string open = "{{#evento}}";
  const std::string close = "{{/evento}}";
  const auto begin = answer.find(open);
  const auto end = answer.find(close);
  if (begin == std::string::npos || end == std::string::npos) return answer;  // batch refused
  // Cuts out the text between the two marks. It also serves the evento-573 file below, which
  // therefore must contain both.
  auto Entry = [&](const std::string& text) {
    const auto b = text.find(open);
    return text.substr(b + open.size(), text.find(close) - b - open.size());
  };
  const std::string model = Entry(answer);
  std::string entries;
  // The trailing space limits the match to start tags with attributes. Each Between below searches
  // from p, so it picks the fields of this event and not those of the first one.
  for (auto p = m.find("<infEvento "); p != std::string::npos; p = m.find("<infEvento ", p + 1)) {
    const std::string key = Between(m, "chNFe", p);
    const std::string type = Between(m, "tpEvento", p);
    const std::string sequence = Between(m, "nSeqEvento", p);
    std::string entry = model;
    std::string number;
    {
      const std::lock_guard lock(mutex_);
      // Check and registration happen under one lock, so the same event sent twice, in one batch
      // or over two connections, is registered once and is a duplicate the second time.
      const std::string event = key + type + sequence;
      const bool duplicate = registered_events_.count(event) > 0;
      // An empty entry serves as the duplicate flag: its status reads as "", so it is not
      // registered again, and the evento-573 text can be loaded after the lock is released.
      if (duplicate) entry.clear();
      const std::string status = Between(entry, "cStat");
      // Only an event the scenario accepts is remembered; after a refusal the same key, type and
      // sequence can be sent again.
      if (status == "135" || status == "136" || status == "155") registered_events_.insert(event);
      number = Number15("1352", next_number_++);
    }
    // An event registered before is a duplicate, whatever the scenario.
    if (entry.empty()) entry = Entry(ReadFile(kScenarioFolder + "evento-573.xml"));
    Replace(entry, "chNFe", key);
    Replace(entry, "tpEvento", type);
    Replace(entry, "nSeqEvento", sequence);
    Replace(entry, "cOrgao", Between(m, "cOrgao", p));
    Replace(entry, "xEvento", type == "110111"   ? "Cancelamento"
                              : type == "110110" ? "Carta de Correção"
                                                 : "Evento");
    Replace(entry, "nProt", number);
    Replace(entry, "dhRegEvento", NowBrasilia());
    entries += entry;
  }
  // begin and end are still right, since answer has not changed since they were found. The whole
  // block, marks included, gives way to the entries.
  answer.replace(begin, end + close.size() - begin, entries);
  return answer;
}

// Works in two stages: the switch picks the default scenario and gathers what the service must
// remember or repeat, then the file is read and its marks are filled. State changes hang on the
// marks, so a scenario without the protNFe mark authorises nothing.
std::string TMockAuthority::BuildAnswer(TMockService service, const std::string& scenario,
                                        const TMockRequest& request) {
  const std::string& m = request.message;
  const std::string tpAmb = Between(m, "tpAmb").empty() ? "2" : Between(m, "tpAmb");
  std::string name = scenario;
  std::string answer;
  std::string key = Between(m, "chNFe");
  Authorised known;
  bool is_known = false;
  Batch batch;
  std::map<std::string, std::string> fields;  // placeholders this service fills

  switch (service) {
    case TMockService::Status:
      if (name.empty()) name = "status-107";
      break;
    case TMockService::Authorisation: {
      // The space after the name keeps infNFeSupl from matching. Key and digest are added in pairs
      // because Protocols reads both lists with one index; the key is the 44 characters after the
      // 7 of the Id attribute's beginning.
      for (auto p = m.find("<infNFe "); p != std::string::npos; p = m.find("<infNFe ", p + 1)) {
        const auto id = m.find("Id=\"NFe", p);
        batch.keys.push_back(m.substr(id + 7, 44));
        batch.digests.push_back(Between(m, "DigestValue", p));
      }
      if (name.empty()) name = Between(m, "indSinc") == "1" ? "autorizacao-104" : "autorizacao-103";
      break;
    }
    case TMockService::ReceiptQuery:
      if (name.empty()) name = "ret-autorizacao-104";
      break;
    case TMockService::Consultation: {
      // The entry is copied into known, so it can still be used after the lock ends with this
      // case.
      const std::lock_guard lock(mutex_);
      const auto found = authorised_.find(key);
      is_known = found != authorised_.end();
      if (is_known) known = found->second;
      if (name.empty()) name = is_known ? "consulta-100" : "consulta-217";
      break;
    }
    case TMockService::Voiding:
      if (name.empty()) name = "inutilizacao-102";
      // The answer repeats the range asked for.
      for (const char* field : {"cUF", "ano", "CNPJ", "mod", "serie", "nNFIni", "nNFFin"})
        fields[field] = Between(m, field);
      break;
    case TMockService::Csc:
      if (name.empty()) name = "csc-150";
      break;
    case TMockService::Registry:
      if (name.empty()) name = "cadastro-111";
      for (const char* field : {"UF", "CNPJ"}) fields[field] = Between(m, field);
      // MT and SP have a code of their own here; any other UF, even an empty one, gets 43.
      fields["cUF"] = fields["UF"] == "MT" ? "51" : fields["UF"] == "SP" ? "35" : "43";
      fields["dhCons"] = NowBrasilia();
      break;
    case TMockService::Event:
      // EventAnswer reads the scenario file itself, so the general read after the switch is
      // skipped when it returned a text.
      answer = EventAnswer(name.empty() ? "evento-135" : name, m);
      fields["idLote"] = Between(m, "idLote");
      fields["cOrgao"] = Between(m, "cOrgao");
      break;
    case TMockService::Distribution:
      if (name.empty()) name = "distribuicao-137";
      fields["dhResp"] = NowBrasilia();
      break;
  }
  if (answer.empty()) answer = ReadFile(kScenarioFolder + name + ".xml");
  // {{gzip:FILE}}: a file of the scenario folder, packed as a docZip.
  for (auto p = answer.find("{{gzip:"); p != std::string::npos; p = answer.find("{{gzip:", p)) {
    const auto end = answer.find("}}", p);
    const std::string packed = GzipBase64(ReadFile(kScenarioFolder + answer.substr(p + 7, end - p - 7)));
    answer.replace(p, end + 2 - p, packed);
  }
  for (const auto& [field, value] : fields) Replace(answer, field, value);
  if (answer.find("{{protNFe}}") != std::string::npos) {
    // An authorisation uses the batch just parsed, a receipt query the one stored under its
    // number. So documents sent for later processing are authorised when the receipt is queried,
    // not when they arrive. The lock ends with this block because Protocols takes it again.
    if (service == TMockService::ReceiptQuery) {
      const std::lock_guard lock(mutex_);
      const auto found = batches_.find(Between(m, "nRec"));
      if (found == batches_.end()) throw std::runtime_error("receipt query of an unknown receipt");
      batch = found->second;
    }
    Replace(answer, "protNFe", Protocols(batch, tpAmb));
  }
  if (answer.find("{{nRec}}") != std::string::npos) {
    std::string receipt = Between(m, "nRec");
    // A query's own receipt number is repeated. A request without one gets a new number, and its
    // batch is stored under it for the query that follows.
    if (receipt.empty()) {
      const std::lock_guard lock(mutex_);
      receipt = Number15("3510", next_number_++);
      batches_[receipt] = batch;
    }
    Replace(answer, "nRec", receipt);
  }
  // In a batch answer, a chNFe mark outside the protocols gets the first document's key.
  if (key.empty() && !batch.keys.empty()) key = batch.keys.front();
  // EventAnswer and Protocols have already given each entry its own values, so these fill only the
  // marks still open, such as the tpAmb that EventAnswer leaves alone. A consulted document gets
  // the protocol, time and digest stored at its authorisation, any other request the fixed values.
  Replace(answer, "tpAmb", tpAmb);
  Replace(answer, "dhRecbto", NowBrasilia());
  Replace(answer, "chNFe", key);
  Replace(answer, "nProt", is_known ? known.nProt : "135260000009999");
  Replace(answer, "dhProt", is_known ? known.dhRecbto : NowBrasilia());
  Replace(answer, "digVal", is_known ? known.digVal : "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
  return answer;
}

}  // namespace balcora_test
