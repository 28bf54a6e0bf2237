// TBalcHTTP: the plain HTTP(S) client the fiscal utilities use for
// downloads and look-ups (GET only), over libcurl.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class TBalcHTTP {
 public:
  TBalcHTTP() = default;
  virtual ~TBalcHTTP() = default;
  TBalcHTTP(const TBalcHTTP&) = delete;
  TBalcHTTP& operator=(const TBalcHTTP&) = delete;

  // Time-out of the whole exchange, in milliseconds (0: none).
  int TimeOut = 30000;
  std::string ProxyHost;
  std::string ProxyPort;
  std::string ProxyUser;
  std::string ProxyPass;

  // Fetches the address. The answer's bytes, status code and content type
  // are kept below whatever the status; a transport failure (no connection,
  // time-out, bad address) raises EBalcException with its reason.
  virtual void HTTPGet(std::string_view url);

  const std::string& RespData() const { return resp_data_; }
  int ResultCode() const { return result_code_; }
  const std::string& ContentType() const { return content_type_; }
  // True when the content type names the UTF-8 charset.
  bool RespIsUTF8() const;

  // Percent-encoding of a query value (RFC 3986 unreserved characters
  // are kept).
  static std::string URLEncode(std::string_view value);

 protected:
  std::string resp_data_;
  int result_code_ = 0;
  std::string content_type_;
};

}  // namespace platform
