// The answer of a card operation through the TEF API, every field text:
// what the payment component returns and what the sale records.
#pragma once

#include <string>

namespace platform {

struct TTEF_PAYGO_Resp {
  std::string idPaygo;  // the NSU
  std::string operationType;
  std::string companyId;
  std::string storeId;
  std::string terminalId;
  std::string transactionDateTime;
  std::string value;
  std::string paymentType;
  std::string paymentMethod;
  std::string paymentMethodSubType;
  std::string statusTransaction;  // "APPROVED" or "REJECTED"
  std::string rejectionInfo;
  std::string acquirer;
  std::string flag;
  std::string authorizerId;
  std::string documentNumber;
  std::string reducedShopPaymentReceipt;
  std::string reducedCustomerPaymentReceipt;
};

}  // namespace platform
