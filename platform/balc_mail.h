// TBalcMail: what the fiscal engine asks of a mail component. The fiscal
// component fills a message through these operations and sends it; the
// transport (SMTP) is the implementation's business.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class TBalcMail {
 public:
  virtual ~TBalcMail() = default;

  // Forgets recipients, subject, bodies and attachments of the last message.
  virtual void Clear() = 0;
  virtual void AddAddress(std::string_view address) = 0;
  virtual void AddCC(std::string_view address) = 0;
  virtual void AddBCC(std::string_view address) = 0;
  virtual void AddReplyTo(std::string_view address) = 0;
  virtual void SetSubject(std::string_view subject) = 0;
  // The HTML body and its plain-text alternative.
  virtual void SetBody(std::string_view body) = 0;
  virtual void SetAltBody(std::string_view body) = 0;
  virtual void ClearAttachments() = 0;
  // Bytes attached under a file name, and a file attached by its path.
  virtual void AddAttachment(std::string_view content, std::string_view name) = 0;
  virtual void AddAttachmentFile(std::string_view path) = 0;
  // Sends the message; failures raise.
  virtual void Send() = 0;
};

}  // namespace platform
