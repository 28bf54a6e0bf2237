// TExpToken: one node of an expression tree (a filter, or an expression of
// a SQL statement), with its value in the engine's stored form, and the
// packed form of whole trees that travels to and from a database server.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/thread_spare_blocks.h"

#include "engine/core/runtime/function_definition.h"
#include "engine/core/text/sql_plan_text.h"

namespace rovida {

// Node kinds. The numbers travel in packed trees (older peers use other
// numbers, see ConvertExpTokenTypesToOld).
enum TExpTokenType : std::uint8_t {
  etNULL = 0,
  etUNARY = 1,
  etBINARY = 2,
  etCOMPARE = 3,
  etEXTBINARY = 4,
  etFIELD = 5,
  etCONST = 6,
  etTUPLE = 7,
  etFUNC = 8,
};

// Operators and functions. The numbers travel in packed trees.
enum TExpOperator : std::uint8_t {
  eoNOTDEFINED = 0,
  eoISBLANK = 1,
  eoNOTBLANK = 2,
  eoEQ = 3,
  eoNE = 4,
  eoGT = 5,
  eoLT = 6,
  eoGE = 7,
  eoLE = 8,
  eoNOT = 9,
  eoAND = 10,
  eoOR = 11,
  eoTUPLE = 12,
  eoFIELD = 13,
  eoCONST = 14,
  eoMINUS = 15,
  eoPLUS = 16,
  eoADD = 17,
  eoSUB = 18,
  eoMUL = 19,
  eoDIV = 20,
  eoSUM = 21,
  eoRUNSUM = 22,
  eoCOUNT = 23,
  eoMIN = 24,
  eoMAX = 25,
  eoAVG = 26,
  eoSTDDEV = 27,
  eoLIKE = 28,
  eoIN = 29,
  eoSUBIN = 30,
  eoUPPER = 31,
  eoLOWER = 32,
  eoBETWEEN = 33,
  eoNOTBETWEEN = 34,
  eoNOTLIKE = 35,
  eoNOTIN = 36,
  eoNOTSUBIN = 37,
  eoSUBSTRING = 38,
  eoREPLACE = 39,
  eoPOS = 40,
  eoOCCURS = 41,
  eoTRIMLEADING = 42,
  eoTRIMTRAILING = 43,
  eoTRIMBOTH = 44,
  eoLENGTH = 45,
  eoLEFT = 46,
  eoRIGHT = 47,
  eoREPEAT = 48,
  eoCONCAT = 49,
  eoCAST = 50,
  eoEXTRACTYEAR = 51,
  eoEXTRACTMONTH = 52,
  eoEXTRACTWEEK = 53,
  eoEXTRACTDAY = 54,
  eoEXTRACTDAYOFWEEK = 55,
  eoEXTRACTDAYOFYEAR = 56,
  eoEXTRACTHOUR = 57,
  eoEXTRACTMINUTE = 58,
  eoEXTRACTSECOND = 59,
  eoEXTRACTMSECOND = 60,
  eoMSECSYEARS = 61,
  eoMSECSDAYS = 62,
  eoMSECSHOURS = 63,
  eoMSECSMINS = 64,
  eoMSECSSECS = 65,
  eoMSECSMSECS = 66,
  eoIF = 67,
  eoCOALESCE = 68,
  eoIFNULL = 69,
  eoABS = 70,
  eoROUND = 71,
  eoMOD = 72,
  eoACOS = 73,
  eoASIN = 74,
  eoATAN = 75,
  eoATAN2 = 76,
  eoCEILING = 77,
  eoCOS = 78,
  eoCOT = 79,
  eoDEGREES = 80,
  eoEXP = 81,
  eoFLOOR = 82,
  eoLOG = 83,
  eoLOG10 = 84,
  eoPI = 85,
  eoPOWER = 86,
  eoRADIANS = 87,
  eoRAND = 88,
  eoSIGN = 89,
  eoSIN = 90,
  eoSQRT = 91,
  eoTAN = 92,
  eoTRUNCATE = 93,
  eoTEXTSEARCH = 94,
  eoTEXTOCCURS = 95,
  eoLASTAUTOINC = 96,
  eoIDENTCURRENT = 97,
  eoCUSTOMFUNC = 98,
  eoCURDATE = 99,
  eoCURTIME = 100,
  eoCURTIMESTAMP = 101,
  eoCURGUID = 102,
  eoSUBEXISTS = 103,
  eoNOTSUBEXISTS = 104,
  eoNULLIF = 105,
  eoCASE = 106,
  eoCASEOPTION = 107,
  eoCASERESULT = 108,
  eoLIST = 109,
};

inline constexpr int kExpOperatorCount = 110;

// A node's value buffer is never smaller than this once allocated.
inline constexpr std::int32_t kExpTokenValueBufferSize = 1024;

// Bytes of a packed node besides its literal, field name and value.
inline constexpr std::int32_t kExpTokenPackFixedSize = 111;

class TExpToken;
using TExpTokenPtr = std::unique_ptr<TExpToken>;

// The memory of a node's value buffer. A statement prepared for each
// look-up makes and frees half a dozen nodes each time, each with a
// kilobyte of value: the thread keeps the last few buffers it freed for
// the next nodes it makes.
struct TExpValueAllocator {
  using value_type = std::uint8_t;
  template <typename U>
  struct rebind {
    static_assert(sizeof(U) == 1, "value buffers are bytes");
    using other = TExpValueAllocator;
  };
  std::uint8_t* allocate(std::size_t Count);
  void deallocate(std::uint8_t* Memory, std::size_t Count) noexcept;
  friend bool operator==(TExpValueAllocator, TExpValueAllocator) noexcept { return true; }
};

// Plain data is public and read and written directly; the value buffer and
// the children go through their operations, because the buffer keeps a size
// rule and the node owns its children (left, right and the arguments).
// A statement prepared for each look-up makes and frees half a dozen nodes
// each time: their memory stays with the thread for the next ones.
class TExpToken : public TThreadSpareAllocated<TExpToken, 8> {
 public:
  TExpToken();
  // Releases the whole subtree (without deep recursion, so a deep tree
  // from a damaged buffer cannot exhaust the stack).
  ~TExpToken();
  TExpToken(const TExpToken&) = delete;
  TExpToken& operator=(const TExpToken&) = delete;

  std::string FTokenLiteral;
  TExpTokenType FTokenType = etNULL;
  TExpOperator FTokenOperator = eoNOTDEFINED;
  TOptimizeLevel FOptimizeLevel = olNone;
  std::int32_t FOptimizeCount = 0;
  std::int64_t FOptimizeCost = 0;
  std::int32_t FLevel = 0;
  std::string FFieldName;  // at most 255 characters
  std::uint16_t FFieldNumber = 0;
  std::string FSourceAlias;  // at most 255 characters
  void* FDataSource = nullptr;    // not owned
  void* FSourceObject = nullptr;  // not owned
  bool FIsNull = false;
  bool FInvalidValue = false;
  std::int32_t FPartialLength = 0;
  bool FCaseInsensitive = false;
  bool FDescending = false;
  std::uint8_t FDataType = 0;
  std::uint8_t FSubType = 0;
  std::uint8_t FDataDecimals = 0;
  std::int32_t FLine = 0;
  std::int32_t FColumn = 0;
  TExpToken* FUpperExpToken = nullptr;  // not owned
  TExpToken* FParamExpToken = nullptr;  // not owned
  std::int32_t FLeftPackOffset = 0;
  std::int32_t FRightPackOffset = 0;
  std::int32_t FExtraPackOffset = 0;
  std::int32_t FArgumentsPackOffset = 0;
  const TFunctionDefinition* FFunctionDefinition = nullptr;  // not owned

  // --- value -------------------------------------------------------------

  // The value in stored form; null after the buffer was released by a
  // DataSize of 0. Holds at least DataSize() bytes.
  std::uint8_t* Value() noexcept { return FValue.empty() ? nullptr : FValue.data(); }
  const std::uint8_t* Value() const noexcept { return FValue.empty() ? nullptr : FValue.data(); }
  std::int32_t ValueBufferSize() const noexcept { return static_cast<std::int32_t>(FValue.size()); }
  std::int32_t DataSize() const noexcept { return FDataSize; }
  // Resizes the buffer by the buffer rule when the size changes.
  void SetDataSize(std::int32_t Value);
  // 1..1024 gives exactly 1024 bytes; more grows (zero-filled), never
  // shrinks; 0 (or less) releases the buffer.
  void ResizeValueBuffer(std::int32_t Size);

  // --- children ----------------------------------------------------------

  TExpToken* LeftExpToken() const noexcept { return FLeftExpToken.get(); }
  TExpToken* RightExpToken() const noexcept { return FRightExpToken.get(); }
  // Replaces (and releases) the current child.
  void SetLeftExpToken(TExpTokenPtr Value) noexcept { FLeftExpToken = std::move(Value); }
  void SetRightExpToken(TExpTokenPtr Value) noexcept { FRightExpToken = std::move(Value); }
  // Hands the child to the caller and leaves the place empty.
  TExpTokenPtr ReleaseLeftExpToken() noexcept { return std::move(FLeftExpToken); }
  TExpTokenPtr ReleaseRightExpToken() noexcept { return std::move(FRightExpToken); }

  // Arguments of functions and extended predicates; entries may be empty.
  std::int32_t ArgumentCount() const noexcept { return static_cast<std::int32_t>(FArgumentExpTokens.size()); }
  // Nothing for an index past the end (or negative).
  TExpToken* GetArgument(std::int32_t Index) const noexcept;
  // Lengthens the list to Index + 1 entries when needed, then stores the
  // node, releasing the one it replaces.
  void SetArgument(std::int32_t Index, TExpTokenPtr Value);
  void AddArgument(TExpTokenPtr Value);
  // Hands the argument to the caller and leaves its entry empty.
  TExpTokenPtr ReleaseArgument(std::int32_t Index) noexcept;
  // New entries are empty; entries cut off are released.
  void SetArgumentCount(std::int32_t Count);
  void ClearArguments() noexcept { FArgumentExpTokens.clear(); }

  // --- node copies and comparison ----------------------------------------

  // Copies the node's own fields and value (not Line, Column,
  // ParamExpToken, the pack offsets or FunctionDefinition). Children are
  // owned, so they are not shared: the node's own children stay as they
  // are; CopyExpTokens copies a whole tree.
  void Copy(const TExpToken& ExpTokenToCopy);
  // Value bytes, IsNull, InvalidValue, DataType, SubType, DataSize and
  // DataDecimals.
  void CopyValue(const TExpToken& ExpTokenToCopy);
  // The node alone: kind, operator, names (case ignored), matching options,
  // type and size, and for constants the NULL flag and the value bytes.
  bool Compare(const TExpToken& ExpTokenToCompare) const;

  // --- storage view (custom function arguments) --------------------------

  // A BLOB, or a String longer than 512 characters.
  bool IsLongValue() const noexcept;
  std::uint8_t GetStorageDataType() const noexcept;
  std::uint8_t GetStorageSubType() const noexcept;
  std::int32_t GetStorageDataSize() const noexcept;
  // A long value becomes a 32-bit length and a pointer to this node's
  // buffer (valid while the node lives); else DataSize bytes are copied.
  void CopyStorageValue(std::uint8_t* Dest) const;

  // --- packed form -------------------------------------------------------

  // 111 + literal + field name + DataSize bytes.
  std::int32_t GetTotalPackSize() const noexcept;
  // Writes the node's record at DestBufferPos, growing the buffer (zero
  // filled) as needed; returns the position after it.
  std::int32_t CopyToBuffer(std::vector<std::uint8_t>& DestBuffer, std::int32_t DestBufferPos);
  // Reads a record written by CopyToBuffer; the argument list gets the
  // stored count of empty entries. Raises 10051 when the record does not
  // fit in the buffer or a length word is not what its item needs.
  std::int32_t CopyFromBuffer(std::span<const std::uint8_t> SourceBuffer, std::int32_t SourceBufferPos);

 private:
  friend std::int32_t UnpackExpTokens(std::span<const std::uint8_t>, TExpTokenPtr&);

  std::vector<std::uint8_t, TExpValueAllocator> FValue;
  std::int32_t FDataSize = 0;
  TExpTokenPtr FLeftExpToken;
  TExpTokenPtr FRightExpToken;
  std::vector<TExpTokenPtr> FArgumentExpTokens;
  std::int32_t FPackPos = 0;
  std::int32_t FUnpackPos = 0;
};

// Packs the whole tree (pre-order: node, left subtree, right subtree,
// arguments) into a new buffer and returns its size; the offsets of every
// node are set on the way. A missing root gives 0 and leaves Buffer alone.
std::int32_t PackExpTokens(TExpToken* Root, std::vector<std::uint8_t>& Buffer);
// Rebuilds a tree of new nodes from a packed buffer and returns the
// position after the last byte read. An empty buffer gives 0 and leaves
// Root alone. A damaged buffer raises 10051 and leaves Root alone.
std::int32_t UnpackExpTokens(std::span<const std::uint8_t> Buffer, TExpTokenPtr& Root);

// Renumber TokenType of every node for peers of version 4.05 and older,
// and back.
void ConvertExpTokenTypesToOld(TExpToken* Root) noexcept;
void ConvertExpTokenTypesFromOld(TExpToken* Root) noexcept;

// Versions at or below this one use the older node numbering.
inline constexpr std::int32_t kOldExpTokenTypesVersion = 40500;

// Fills FieldToken's value (in its declared type and size) and FIsNull for
// the record. The result is ignored.
using pEvaluateFieldCallback = bool (*)(void* ClientData, std::uint8_t* RecordData, TExpToken* FieldToken);

}  // namespace rovida
