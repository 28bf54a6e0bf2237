// BLOBs read and written in chunks, filters (an expression the client
// parsed, or a callback the client answers record by record), and key
// searches, locates and ranges on a remote cursor. A filter's handle is a
// number of this process naming one filter of one cursor; a handle that
// names no live filter of the request's cursor is the engine's 10050.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/expr/exp_token.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/server/data/cursor_state.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/server/data/request_callbacks.h"
#include "engine/wire/wire_frame.h"
#include "engine/wire/request_codes.h"

namespace rovida {

namespace {

// Clients before this version send one more (unused) item with the filter
// flags, and get no filter execution time on activation.
constexpr std::int64_t kVersionFilterFlags = 41100;
// The two version limits are tested separately: a client at 41000 still sends the unused item with
// the filter flags but does get the execution time, while one at 40500 sends the item and gets no
// time.
constexpr std::int64_t kVersionFilterTime = 40600;
// The key buffer of searches and ranges, whatever the index.
constexpr std::size_t kMaxSearchKey = 4096;

// Declared noreturn because callers go on to use the value they have just checked.
[[noreturn]] void RaiseInvalid() { GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST); }

// --- filter handles ------------------------------------------------------------

class TFilterHandles {
 public:
  // Numbers the filter with the next free handle. The counter is unsigned, so it wraps without
  // undefined behaviour: from 0xFFFFFFFF it steps to 0, which is skipped, and then to 1. A number
  // still in the map is skipped too, so an existing entry is not overwritten. Handles may be
  // negative after the cast.
  std::int32_t Add(const TDataCursor& Cursor, TFilter* Filter) {
    std::lock_guard lock(FLock);
    std::int32_t handle;
    do handle = static_cast<std::int32_t>(++FNext);
    while (handle == 0 || FFilters.contains(handle));
    FFilters[handle] = {&Cursor, Filter};
    return handle;
  }
  // The live filter of Cursor that Handle names.
  TFilter* Find(const TDataCursor& Cursor, std::int32_t Handle) {
    // Held through the scan of the cursor's filters as well, because found must stay valid until
    // its entry is read or erased.
    std::lock_guard lock(FLock);
    const auto found = FFilters.find(Handle);
    // A handle given out for another cursor gets the same answer as an unknown one, and its entry
    // stays for the cursor it belongs to.
    if (found == FFilters.end() || found->second.first != &Cursor) return nullptr;
    const auto& filters = Cursor.Filters();
    const bool live = std::any_of(filters.begin(), filters.end(),
                                  [&](const TFilterPtr& F) { return F.get() == found->second.second; });
    // The filter may have left the cursor without Remove being called. The stored pointer is only
    // compared with the cursor's own list, not dereferenced, and the stale entry is dropped here.
    if (!live) {
      FFilters.erase(found);
      return nullptr;
    }
    return found->second.second;
  }
  // Erases by number alone, without looking at the cursor, so the caller must have resolved the
  // handle through FilterOf first. An absent number is ignored.
  void Remove(std::int32_t Handle) {
    std::lock_guard lock(FLock);
    FFilters.erase(Handle);
  }

 private:
  // Guards FNext and FFilters; Add, Find and Remove each take it for their whole body.
  std::mutex FLock;
  // Starts at a random number, so handles do not begin at 1 in each process.
  std::uint32_t FNext = std::random_device{}();
  // Neither pointer is owned: the cursor is kept for comparison and the filter belongs to the
  // cursor's list.
  std::map<std::int32_t, std::pair<const TDataCursor*, TFilter*>> FFilters;
};

// One table serves the whole process, built on the first call; C++ makes that initialisation
// thread-safe.
TFilterHandles& FilterHandles() {
  static TFilterHandles handles;
  return handles;
}

// Turns the null of Find into the engine's error, so callers can use the result without a check.
TFilter* FilterOf(TDataCursor& Cursor, std::int32_t Handle) {
  TFilter* filter = FilterHandles().Find(Cursor, Handle);
  if (filter == nullptr) GetDataEngine().RaiseError(ROVIDA_NOSUCHFILTER);
  return filter;
}

void AddExpressionFilter(TDataRequestScope& Scope, TDataCursor& Cursor, wire::TWireFrame& In, wire::TWireFrame& Out) {
  const std::int32_t size = In.UnpackInt32();
  // Tested before the cast below, which would turn a negative size into a huge one.
  if (size <= 0) RaiseInvalid();
  const auto packed = In.UnpackSpan(static_cast<std::size_t>(size));
  In.UnpackBool();  // free tokens: the tree rebuilt here is always the filter's
  const bool use_existing = In.UnpackBool();
  // Read only to step over it. Without this, calculate_costs would be taken from the wrong item
  // for these clients.
  if (Scope.ClientVersion() < kVersionFilterFlags) In.UnpackSpan();
  const bool calculate_costs = In.UnpackBool();
  TExpTokenPtr tree;
  UnpackExpTokens(packed, tree);
  // Items that unpack without error can still leave no tree, and a filter needs one.
  if (!tree) RaiseInvalid();
  // Must run before AddFilter, so that the engine meets only current token types.
  if (Scope.ClientVersion() <= kOldExpTokenTypesVersion) ConvertExpTokenTypesFromOld(tree.get());
  TFilter* filter = nullptr;
  // The smart pointer gives the tree up only after AddFilter has returned; if the call raises, the
  // tree is still freed here.
  Cursor.AddFilter(0, {}, tree.get(), true, nullptr, use_existing, calculate_costs, false, false, filter);
  (void)tree.release();
  Out.PackInt32(FilterHandles().Add(Cursor, filter));
  Out.PackByte(static_cast<std::uint8_t>(filter->FOptimizeLevel));
}

// The request has no expression, so it starts at use_existing; RelayFilterRecord takes the place
// of the tree. The reply is the handle alone, without the optimize level that an expression filter
// adds.
void AddCallbackFilter(TDataRequestScope& Scope, TDataCursor& Cursor, wire::TWireFrame& In, wire::TWireFrame& Out) {
  const bool use_existing = In.UnpackBool();
  if (Scope.ClientVersion() < kVersionFilterFlags) In.UnpackSpan();
  const bool calculate_costs = In.UnpackBool();
  TFilter* filter = nullptr;
  Cursor.AddFilter(0, {}, nullptr, false, &RelayFilterRecord, use_existing, calculate_costs, false, false, filter);
  Out.PackInt32(FilterHandles().Add(Cursor, filter));
}

// --- BLOBs ------------------------------------------------------------------------

// The field, the record image and what follows them; the image comes back
// as the engine leaves it.
struct TBlobItems {
  std::uint16_t Field = 0;
  std::vector<std::uint8_t> Record;
  // Constructing this consumes the first items of the request, so it has to come before any other
  // item is unpacked. The image buffer takes its size from the cursor, not from the client.
  TBlobItems(TDataCursor& Cursor, wire::TWireFrame& In) : Field(In.UnpackInt16()), Record(Cursor.RecordSize(), 0) {
    In.UnpackExact(Record.data(), Record.size());
  }
};

// For offsets, lengths and sizes that are later cast to size_t or subtracted; zero is allowed.
std::int32_t NonNegative(std::int32_t Value) {
  if (Value < 0) RaiseInvalid();
  return Value;
}

// --- searches ---------------------------------------------------------------------

std::vector<std::uint8_t> KeyItem(wire::TWireFrame& In) {
  const auto key = In.UnpackSpan();
  if (key.size() > kMaxSearchKey) RaiseInvalid();
  // Always the full size, whatever the client sent: a key of 10 bytes is followed by 4086 zero
  // bytes.
  std::vector<std::uint8_t> buffer(kMaxSearchKey, 0);
  std::memcpy(buffer.data(), key.data(), key.size());
  return buffer;
}

void Find(TDataCursor& Cursor, wire::TWireFrame& In, wire::TWireFrame& Out) {
  ApplyPosition(Cursor, In);
  const std::vector<std::uint8_t> key = KeyItem(In);
  const std::int32_t fields = In.UnpackInt32();
  const bool soft = In.UnpackBool();
  const std::uint16_t partial = In.UnpackInt16();
  const bool want_record = In.UnpackBool();
  std::vector<std::uint8_t> record(Cursor.RecordSize(), 0);
  const bool found = Cursor.Find(true, key.data(), fields, soft, partial, want_record ? record.data() : nullptr);
  Out.PackBool(found);
  PackCursorState(Cursor, Out);
  // Depends on want_record and not on found, so a client that asked for the record must read it
  // after a failed search too.
  if (want_record) Out.Pack(record);
}

void Locate(TDataCursor& Cursor, wire::TWireFrame& In, wire::TWireFrame& Out) {
  ApplyPosition(Cursor, In);
  const std::uint16_t count = In.UnpackInt16();
  TKeyFields fields{};
  const auto list = In.UnpackSpan();
  // Both limits are checked before the copy: count bounds what Locate is told to use, the byte
  // size bounds the memcpy. A list shorter than the array leaves the remaining fields zero.
  if (count > fields.size() || list.size() > sizeof fields) RaiseInvalid();
  std::memcpy(fields.data(), list.data(), list.size());
  std::vector<std::uint8_t> values(Cursor.RecordSize(), 0);
  In.UnpackExact(values.data(), values.size());
  const bool case_insensitive = In.UnpackBool();
  const std::uint16_t partial = In.UnpackInt16();
  const bool want_record = In.UnpackBool();
  std::vector<std::uint8_t> record(Cursor.RecordSize(), 0);
  const bool found = Cursor.Locate(count, fields, values.data(), case_insensitive, partial,
                                   want_record ? record.data() : nullptr);
  Out.PackBool(found);
  PackCursorState(Cursor, Out);
  if (want_record) Out.Pack(record);
}

// Each key is followed by its own field count, and both keys are unpacked into separate buffers
// before the cursor is touched.
void SetRange(TDataCursor& Cursor, wire::TWireFrame& In, wire::TWireFrame& Out) {
  ApplyPosition(Cursor, In);
  const std::vector<std::uint8_t> begin = KeyItem(In);
  const std::int32_t begin_fields = In.UnpackInt32();
  const std::vector<std::uint8_t> end = KeyItem(In);
  const std::int32_t end_fields = In.UnpackInt32();
  Cursor.SetRange(true, begin.data(), begin_fields, end.data(), end_fields);
  PackCursorState(Cursor, Out);
}

}  // namespace

// The first switch decides whether the code belongs here before anything is unpacked, so a false
// return leaves In unread for another handler. A new request code must be added to both switches.
bool HandleBlobFilterRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  switch (Code) {
    case wire::REQUEST_GETBLOB: case wire::REQUEST_PUTBLOB: case wire::REQUEST_TRUNCATEBLOB:
    case wire::REQUEST_GETBLOBSIZE: case wire::REQUEST_ADDEXPRFILTER: case wire::REQUEST_ADDCALLBACKFILTER:
    case wire::REQUEST_DROPFILTER: case wire::REQUEST_ACTIVATEFILTER: case wire::REQUEST_DEACTIVATEFILTER:
    case wire::REQUEST_FIND: case wire::REQUEST_LOCATE: case wire::REQUEST_SETRANGE: case wire::REQUEST_RESETRANGE:
      break;
    default: return false;
  }
  TDataCursor& cursor = OpenedCursor(Scope.Cursor(In.UnpackInt32()));
  switch (Code) {
    case wire::REQUEST_GETBLOB: {
      TBlobItems blob(cursor, In);
      const std::int32_t offset = NonNegative(In.UnpackInt32());
      const std::int32_t length = NonNegative(In.UnpackInt32());
      const bool physical = In.UnpackBool();
      // Never more than the value holds from the offset on.
      const std::int32_t size = cursor.GetBlobSize(blob.Field, blob.Record.data(), physical);
      // With 100 bytes stored, offset 90 and length 50 give min(50, 10) = 10 bytes. Offset 120
      // gives -20, raised to 0, so the buffer is empty, GetBlob is not called and the reply is a
      // read count of 0 with no data.
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(length, std::max(size - offset, 0))));
      std::int32_t read = 0;
      if (!bytes.empty())
        cursor.GetBlob(blob.Field, blob.Record.data(), physical, offset, bytes.data(),
                       static_cast<std::int32_t>(bytes.size()), read);
      Out.PackInt32(read);
      Out.Pack(bytes.data(), static_cast<std::size_t>(read));
      return true;
    }
    case wire::REQUEST_PUTBLOB: {
      TBlobItems blob(cursor, In);
      const std::int32_t offset = NonNegative(In.UnpackInt32());
      const std::int32_t length = NonNegative(In.UnpackInt32());
      // The span is taken with the same length that PutBlob receives, so the engine is not told of
      // more bytes than were unpacked.
      const auto bytes = In.UnpackSpan(static_cast<std::size_t>(length));
      const bool physical = In.UnpackBool();
      cursor.PutBlob(blob.Field, blob.Record.data(), physical, offset, bytes.data(), length);
      Out.Pack(blob.Record);
      return true;
    }
    case wire::REQUEST_TRUNCATEBLOB: {
      TBlobItems blob(cursor, In);
      const std::int32_t size = NonNegative(In.UnpackInt32());
      // The size is unpacked in its own statement because C++ does not fix the order in which
      // arguments are evaluated; two unpacks inside one call could swap the items.
      cursor.TruncateBlob(blob.Field, blob.Record.data(), In.UnpackBool(), size);
      Out.Pack(blob.Record);
      return true;
    }
    case wire::REQUEST_GETBLOBSIZE: {
      TBlobItems blob(cursor, In);
      Out.PackInt32(cursor.GetBlobSize(blob.Field, blob.Record.data(), In.UnpackBool()));
      return true;
    }
    case wire::REQUEST_ADDEXPRFILTER: AddExpressionFilter(Scope, cursor, In, Out); return true;
    case wire::REQUEST_ADDCALLBACKFILTER: AddCallbackFilter(Scope, cursor, In, Out); return true;
    case wire::REQUEST_DROPFILTER: case wire::REQUEST_ACTIVATEFILTER: case wire::REQUEST_DEACTIVATEFILTER: {
      ApplyPosition(cursor, In);
      const std::int32_t handle = In.UnpackInt32();
      // Resolved before any of the three actions, so they work only on a live filter of this
      // cursor.
      TFilter* filter = FilterOf(cursor, handle);
      if (Code == wire::REQUEST_DROPFILTER) {
        cursor.DropFilter(filter);
        // Comes after the drop: if DropFilter raises, the handle still names the filter.
        FilterHandles().Remove(handle);
      } else if (Code == wire::REQUEST_ACTIVATEFILTER) {
        cursor.ActivateFilter(filter);
        // Packed ahead of the cursor state, so the client's version decides where the state begins
        // in the reply.
        if (Scope.ClientVersion() >= kVersionFilterTime) Out.PackDouble(cursor.FilterExecutionTime());
      } else {
        cursor.DeactivateFilter(filter);
      }
      PackCursorState(cursor, Out);
      return true;
    }
    case wire::REQUEST_FIND: Find(cursor, In, Out); return true;
    case wire::REQUEST_LOCATE: Locate(cursor, In, Out); return true;
    case wire::REQUEST_SETRANGE: SetRange(cursor, In, Out); return true;
    case wire::REQUEST_RESETRANGE: ApplyPosition(cursor, In); cursor.ResetRange(); PackCursorState(cursor, Out); return true;
    default: return false;
  }
}

}  // namespace rovida
