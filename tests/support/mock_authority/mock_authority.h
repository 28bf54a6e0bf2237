// A mock tax authority for the web-service tests: an HTTPS server on
// 127.0.0.1 at a free port, started by the test and stopped with it. It
// speaks TLS 1.2 or newer, asks for a client certificate (the test A1
// certificate), checks each request message against the published schemas
// and answers the status, authorisation, receipt-query, consultation,
// voiding and CSC services, events, the taxpayer registry and the
// distribution from the scenario files of tests/fixtures/sefaz
// ({{gzip:FILE}} in a scenario packs a file of that folder as a docZip).
//
// What each service answers is a queue of scenario names per service; the
// last one stays. A scenario name is a file "<name>.xml" of the scenario
// folder (placeholders {{...}} filled from the request), or one of the
// faults "#slow" (answers after the client gave up), "#http500",
// "#close" (closes the connection unanswered), "#lost" (does what was
// asked, then closes the connection unanswered), "#garbled" (does what was
// asked, then answers a text that is no message) and "#malformed".
//
// The authority remembers every document it authorised, so a
// consultation of its key answers 100 with the same protocol.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace balcora_test {

// The services as the mock tells them apart.
enum class TMockService {
  Status, Authorisation, ReceiptQuery, Consultation, Voiding, Registry, Event, Csc, Distribution
};

// The server certificate the mock presents.
enum class TMockServerCertificate {
  Trusted,      // issued by the test authority for localhost and 127.0.0.1
  OtherHost,    // issued by the test authority for another host name
  Untrusted     // issued by an authority the client does not trust
};

struct TMockRequest {
  std::string path;
  std::string soap_action;  // from the SOAPAction header or the content type
  std::string envelope;
  std::string message;  // the request message inside the body element
  std::string root;     // its root element
};

class TMockAuthority {
 public:
  // `folder`: where the certificate files go (a test's temporary folder).
  explicit TMockAuthority(const std::string& folder,
                          TMockServerCertificate certificate = TMockServerCertificate::Trusted);
  ~TMockAuthority();
  TMockAuthority(const TMockAuthority&) = delete;
  TMockAuthority& operator=(const TMockAuthority&) = delete;

  int Port() const { return port_; }
  // The PEM bundle of the authority the client is to trust.
  const std::string& CaFile() const;
  // "https://localhost:PORT/ws/<service>".
  std::string Url(const std::string& service) const;
  // Writes a services table (the component's INI form) whose NF-e and
  // NFC-e sections of `uf` (both environments) point at this server, as do
  // the event, registry and distribution services of AN, SVRS, SVC-AN,
  // SVC-RS and MT, each under "/ws/<section>/"; returns its path.
  std::string WriteServicesTable(const std::string& path, const std::string& uf) const;

  // The scenarios the service answers from now on, in order; the last one
  // stays.
  void Answer(TMockService service, std::vector<std::string> scenarios);
  // The status of each document's protocol in an authorisation or receipt
  // answer, in the batch's order (the last one repeats); 100 by default.
  void ProtocolStatuses(std::vector<int> statuses);
  // Seconds "#slow" waits before answering (the client's time-out is
  // shorter).
  void SlowSeconds(int seconds) { slow_seconds_ = seconds; }

  // Every request received, in order.
  std::vector<TMockRequest> Requests() const;
  // What the mock refused: requests the schemas reject, answers it could
  // not build. A test that expects none checks this is empty.
  std::vector<std::string> Errors() const;
  // Keys the authority authorised.
  std::vector<std::string> AuthorisedKeys() const;

 private:
  struct Tls;
  struct Authorised {
    std::string nProt;
    std::string digVal;
    std::string dhRecbto;
    int cStat = 100;
  };
  struct Batch {
    std::vector<std::string> keys;
    std::vector<std::string> digests;
  };

  void Serve();
  void Handle(int socket);
  // The HTTP answer for one request ("" closes the connection unanswered).
  std::string Respond(const std::string& head, const std::string& body);
  std::string Scenario(TMockService service);
  std::string BuildAnswer(TMockService service, const std::string& scenario,
                          const TMockRequest& request);
  std::string Protocols(const Batch& batch, const std::string& tpAmb);
  // The answer to an event batch: the scenario's entry ({{#evento}} ...
  // {{/evento}}) once per event sent; an event registered before gets
  // the entry of "evento-573" (duplicate).
  std::string EventAnswer(const std::string& scenario, const std::string& message);
  bool Validate(const std::string& message, const std::string& schema, std::string& error);
  void Error(const std::string& text);

  std::string folder_;
  std::unique_ptr<Tls> tls_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> slow_seconds_{3};
  mutable std::mutex mutex_;
  std::map<TMockService, std::vector<std::string>> scenarios_;
  std::vector<int> protocol_statuses_{100};
  std::vector<TMockRequest> requests_;
  std::vector<std::string> errors_;
  std::map<std::string, Authorised> authorised_;
  std::map<std::string, Batch> batches_;  // by receipt number
  std::set<std::string> registered_events_;  // key + type + sequence
  long next_number_ = 1;
  std::thread thread_;
};

}  // namespace balcora_test
