// Every engine error code against its row of the error table: constant
// name, message with its placeholders filled in order, and the exception's
// "ROVIDA Engine Error # <code> <text>" form.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/os/os_errors.h"

namespace rovida {
namespace {

struct ErrorRow {
  std::uint16_t code;
  const char* constant;  // empty where the code has no constant name
  const char* message;   // filled from the context below, OS error 11013
};

// Written from the table of codes: table T<tbl>, index I<idx>, field F<fld>,
// database D<db>, remote R<srv>, user U<usr>, message M<msg>, procedure
// P<proc>, event E<evt>, line 3, column 7.
const ErrorRow kRows[] = {
    {0, "ROVIDA_NONE", "An unknown error occurred"},
    {8705, "ROVIDA_BOF", "Beginning of table 'T<tbl>' unexpectedly encountered"},
    {8706, "ROVIDA_EOF", "End of table 'T<tbl>' unexpectedly encountered"},
    {8708, "ROVIDA_KEYORRECDELETED", "Record has been changed or deleted by another user, session, or table cursor in the table 'T<tbl>'"},
    {8709, "ROVIDA_NOCURRREC", "No current record in the table 'T<tbl>'"},
    {8710, "ROVIDA_RECNOTFOUND", "Record not found in the table 'T<tbl>'"},
    {8711, "ROVIDA_ENDOFBLOB", "End of BLOB field in the table 'T<tbl>' reached prematurely"},
    {8961, "ROVIDA_HEADERCORRUPT", "Header information corrupt in the table 'T<tbl>'"},
    {8962, "ROVIDA_FILECORRUPT", "Data record buffers corrupt in the table 'T<tbl>'"},
    {8963, "ROVIDA_MEMOCORRUPT", "BLOB block buffers corrupt in the table 'T<tbl>'"},
    {8965, "ROVIDA_INDEXCORRUPT", "Index page buffers corrupt in the table 'T<tbl>'"},
    {9217, "ROVIDA_READERR", "Error reading from the table or backup file 'T<tbl>'"},
    {9218, "ROVIDA_WRITEERR", "Error writing to the table or backup file 'T<tbl>'"},
    {9477, "ROVIDA_RECTOOBIG", "Maximum record size exceeded in the table 'T<tbl>'"},
    {9479, "ROVIDA_TABLEFULL", "The table 'T<tbl>' is full and cannot contain any more data"},
    {9480, "ROVIDA_DATABASEFULL", "The database 'D<db>' is full and cannot contain any more tables"},
    {9482, "ROVIDA_INTERNALLIMIT", "Too many filters defined for the table 'T<tbl>'"},
    {9487, "ROVIDA_INDEXLIMIT", "Maximum or minimum limits on the index page size, the number of indexes, or the number of fields in an index exceeded in the table 'T<tbl>'"},
    {9492, "ROVIDA_FLDLIMIT", "Maximum or minimum limits on number of fields exceeded in the table 'T<tbl>'"},
    {9494, "ROVIDA_OPENBLOBLIMIT", "Too many BLOBs opened in the table 'T<tbl>'"},
    {9498, "ROVIDA_BLOBLIMIT", "Too many BLOB fields or invalid BLOB block size specified for the table 'T<tbl>'"},
    {9729, "ROVIDA_KEYVIOL", "Duplicate key found in the index 'I<idx>' of the table 'T<tbl>'"},
    {9730, "ROVIDA_MINVALERR", "The value for the field 'F<fld>' in the table 'T<tbl>' is below the minimum allowable value"},
    {9731, "ROVIDA_MAXVALERR", "The value for the field 'F<fld>' in the table 'T<tbl>' is above the maximum allowable value"},
    {9732, "ROVIDA_REQDERR", "A value must be provided for the field 'F<fld>' in the table 'T<tbl>'"},
    {9985, "ROVIDA_OUTOFRANGE", "Invalid field number or name 'F<fld>' specified for the table 'T<tbl>'"},
    {9993, "ROVIDA_PRIMARYKEYREDEFINE", "A primary index is already defined for the table 'T<tbl>' and cannot be added again"},
    {9998, "ROVIDA_INVALIDBLOBOFFSET", "Invalid BLOB offset into the table 'T<tbl>' specified"},
    {10000, "ROVIDA_INVALIDFLDTYPE", "Invalid field definition specified for the field 'F<fld>' in the table 'T<tbl>'"},
    {10006, "ROVIDA_INVALIDVCHKSTRUCT", "Invalid default expression or min/max constraint specified for the field 'F<fld>' in the table 'T<tbl>'"},
    {10010, "ROVIDA_INDEXNAMEREQUIRED", "The secondary index name is missing or not specified for the table 'T<tbl>'"},
    {10015, "ROVIDA_INVALIDPASSWORD", "Password provided for the table 'T<tbl>' is invalid"},
    {10022, "ROVIDA_INVALIDINDEXNAME", "Invalid secondary index name 'I<idx>' specified for the table 'T<tbl>'"},
    {10023, "ROVIDA_INVALIDIDXDESC", "Invalid field number 'F<fld>' specified in the index 'I<idx>' for the table 'T<tbl>'"},
    {10026, "ROVIDA_INVALIDKEY", "Invalid key size specified in the index 'I<idx>' for the table 'T<tbl>'"},
    {10027, "ROVIDA_INDEXEXISTS", "The secondary index 'I<idx>' already exists for the table 'T<tbl>'"},
    {10029, "ROVIDA_INVALIDBLOBLEN", "Invalid BLOB length in the table 'T<tbl>'"},
    {10030, "ROVIDA_INVALIDBLOBHANDLE", "Invalid BLOB handle for the table 'T<tbl>' specified"},
    {10031, "ROVIDA_TABLEOPEN", "The table 'T<tbl>' is already in use"},
    {10038, "ROVIDA_INVALIDFIELDNAME", "Invalid or duplicate field name 'F<fld>' specified for the table 'T<tbl>'"},
    {10050, "ROVIDA_NOSUCHFILTER", "Invalid filter handle specified for the table 'T<tbl>'"},
    {10051, "ROVIDA_INVALIDFILTER", "Filter error for the table 'T<tbl>' - M<msg> at line 3, column 7"},
    {10221, "ROVIDA_LOCKREADLOCK", "Cannot read lock the lock file for the database 'D<db>'"},
    {10222, "ROVIDA_LOCKREADUNLOCK", "Cannot read unlock the lock file for the database 'D<db>'"},
    {10223, "ROVIDA_LOCKWRITELOCK", "Cannot write lock the lock file for the database 'D<db>'"},
    {10224, "ROVIDA_LOCKWRITEUNLOCK", "Cannot write unlock the lock file for the database 'D<db>'"},
    {10225, "ROVIDA_READLOCK", "Cannot read lock the table 'T<tbl>'"},
    {10226, "ROVIDA_READUNLOCK", "Cannot read unlock the table 'T<tbl>'"},
    {10227, "ROVIDA_WRITELOCK", "Cannot write lock the table 'T<tbl>'"},
    {10228, "ROVIDA_WRITEUNLOCK", "Cannot write unlock the table 'T<tbl>'"},
    {10229, "ROVIDA_TRANSLOCK", "Transaction cannot lock the database 'D<db>'"},
    {10230, "ROVIDA_TRANSUNLOCK", "Transaction cannot unlock the database 'D<db>'"},
    {10241, "ROVIDA_LOCKED", "Cannot lock the table 'T<tbl>'"},
    {10242, "ROVIDA_UNLOCKFAILED", "Cannot unlock the table or record in the table 'T<tbl>'"},
    {10253, "ROVIDA_NEEDEXCLACCESS", "The table 'T<tbl>' must be opened exclusively"},
    {10258, "ROVIDA_RECLOCKFAILED", "Cannot lock record in the table 'T<tbl>'"},
    {10498, "ROVIDA_NOTSUFFTABLERIGHTS", "Insufficient rights to the table 'T<tbl>', a password is required"},
    {10753, "ROVIDA_NOTABLOB", "Invalid BLOB field 'F<fld>' specified for the table 'T<tbl>'"},
    {11010, "ROVIDA_OSENOENT", "Table or backup file 'T<tbl>' does not exist"},
    {11012, "ROVIDA_OSEMFILE", "Too many operating system files open while attempting to open the table 'T<tbl>'"},
    {11013, "ROVIDA_OSEACCES", "Access denied to table or backup file 'T<tbl>'"},
    {11014, "ROVIDA_OSEBADF", "Invalid operating system file handle for the table 'T<tbl>'"},
    {11016, "ROVIDA_OSENOMEM", "There is insufficient operating system memory available for the current operation"},
    {11023, "ROVIDA_OSENODEV", "Access denied to logical operating system device for the table 'T<tbl>'"},
    {11025, "ROVIDA_OSENOTSAM", "The table or backup file 'T<tbl>' has been moved"},
    {11047, "ROVIDA_OSUNKNOWN", "An unknown operating system error 11013 occurred with the table or backup file 'T<tbl>'"},
    {11276, "ROVIDA_REMOTECOMMLOST", "The connection to the database server at 'R<srv>' has been lost"},
    {11277, "ROVIDA_REMOTEENCRYPTREQ", "The database server at 'R<srv>' requires an encrypted connection"},
    {11279, "ROVIDA_REMOTEUNKNOWN", "An unknown error ('M<msg>') occurred with the connection to the database server at 'R<srv>', please check the server log"},
    {11280, "ROVIDA_REMOTECONNECT", "A connection to the database server at 'R<srv>' cannot be established"},
    {11281, "ROVIDA_REMOTENOLOGIN", "A connection to the database server at 'R<srv>' cannot be established, the server is not accepting new logins"},
    {11282, "ROVIDA_REMOTEMAXCONNECT", "A connection to the database server at 'R<srv>' cannot be established, the maximum number of server or user connections has been reached"},
    {11283, "ROVIDA_REMOTEADDRESSBLOCK", "A connection to the database server at 'R<srv>' cannot be established, the client address is blocked"},
    {11284, "ROVIDA_REMOTECALLBACK", "An unknown error occurred"},
    {11285, "ROVIDA_REMOTECALLBACKERR", "A server callback error occurred for the database server at 'R<srv>'"},
    {11286, "ROVIDA_REMOTEVERSION", "A call to the database server at 'R<srv>' failed, the client engine version does not match the server"},
    {11287, "ROVIDA_REMOTEINVLOGIN", "A connection to the database server at 'R<srv>' cannot be established, the login information provided is invalid"},
    {11288, "ROVIDA_REMOTENOTAUTH", "The user 'U<usr>' is not authorized to perform this operation with the database 'D<db>' on the database server at 'R<srv>'"},
    {11289, "ROVIDA_REMOTENOTADMIN", "The user 'U<usr>' is not authorized to perform administration functions on the database server at 'R<srv>'"},
    {11290, "ROVIDA_REMOTEINVUSER", "The user name is either invalid or blank"},
    {11291, "ROVIDA_REMOTENOUSER", "The user 'U<usr>' does not exist on the database server at 'R<srv>'"},
    {11292, "ROVIDA_REMOTEDUPUSER", "The user 'U<usr>' already exists on the database server at 'R<srv>'"},
    {11293, "ROVIDA_REMOTEINVDB", "The database name or directory is either invalid or blank"},
    {11294, "ROVIDA_REMOTENODB", "The database 'D<db>' does not exist on the database server at 'R<srv>'"},
    {11295, "ROVIDA_REMOTEDUPDB", "The database 'D<db>' already exists on the database server at 'R<srv>'"},
    {11296, "ROVIDA_REMOTEINVDBUSER", "The database user name is either invalid or blank"},
    {11297, "ROVIDA_REMOTENODBUSER", "The database user 'U<usr>' does not exist for the database 'D<db>' on the database server at 'R<srv>'"},
    {11298, "ROVIDA_REMOTEDUPDBUSER", "The database user 'U<usr>' already exists for the database 'D<db>' on the database server at 'R<srv>'"},
    {11299, "", "The procedure name is either invalid or blank"},
    {11300, "", "The procedure 'P<proc>' does not exist on the database server at 'R<srv>'"},
    {11301, "", "The procedure 'P<proc>' already exists on the database server at 'R<srv>'"},
    {11302, "", "The procedure user name is either invalid or blank"},
    {11303, "", "The procedure user 'U<usr>' does not exist for the procedure 'P<proc>' on the database server at 'R<srv>'"},
    {11304, "", "The procedure user 'U<usr>' already exists for the procedure 'P<proc>' on the database server at 'R<srv>'"},
    {11305, "", "The event name is either invalid or blank"},
    {11306, "", "The event 'E<evt>' does not exist on the database server at 'R<srv>'"},
    {11307, "", "The event 'E<evt>' already exists on the database server at 'R<srv>'"},
    {11308, "ROVIDA_REMOTEINVREQUEST", "An invalid or unknown request was made to the database server at 'R<srv>'"},
    {11309, "ROVIDA_IMPORTERROR", "An error occurred during the import into the table 'T<tbl>' - M<msg>"},
    {11310, "ROVIDA_EXPORTERROR", "An error occurred during the export from the table 'T<tbl>' - M<msg>"},
    {11312, "ROVIDA_LOADSTREAMERROR", "An error occurred during the loading of a stream into the table 'T<tbl>' - M<msg>"},
    {11313, "ROVIDA_SAVESTREAMERROR", "An error occurred during the saving of the table 'T<tbl>' to a stream - M<msg>"},
    {11314, "ROVIDA_TRIGGERERROR", "An error occurred during a trigger on the table 'T<tbl>' - M<msg>"},
    {11949, "ROVIDA_SQLPARSE", "SQL parsing error - M<msg> at line 3, column 7"},
    {11950, "ROVIDA_SQLEXEC", "SQL execution error - M<msg>"},
    {12035, "ROVIDA_OLDVERSION", "The table 'T<tbl>' is not the correct version"},
    {12036, "ROVIDA_BADSIGNATURE", "The table or backup file 'T<tbl>' is not valid"},
    {12292, "ROVIDA_SEARCHCOLREQD", "Invalid field 'F<fld>' specified for the index 'I<idx>' in the table 'T<tbl>'"},
    {13060, "ROVIDA_TABLEEXISTS", "The table 'T<tbl>' already exists"},
    {15001, "ROVIDA_COMPRESS", "Error compressing data"},
    {15002, "ROVIDA_UNCOMPRESS", "Error uncompressing data"},
    {15878, "ROVIDA_CANNOTLOADLDDRV", "The locale support for the table 'T<tbl>' is not available or installed"},
};

ErrorContext FullContext() {
  ErrorContext c;
  c.remote = "R<srv>";
  c.user = "U<usr>";
  c.database = "D<db>";
  c.table = "T<tbl>";
  c.field = "F<fld>";
  c.index = "I<idx>";
  c.message = "M<msg>";
  c.procedure = "P<proc>";
  c.event = "E<evt>";
  c.line = 3;
  c.column = 7;
  return c;
}

TEST(ErrorTable, HasAllCodesOfTheTable) { EXPECT_EQ(std::size(kRows), 112u); }

TEST(ErrorTable, ConstantNamesMatch) {
  TDataEngine engine;
  for (const ErrorRow& row : kRows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(engine.TranslateErrorConstant(row.code), row.constant);
  }
}

TEST(ErrorTable, RaisedErrorCarriesFilledMessage) {
  TDataEngine engine;
  for (const ErrorRow& row : kRows) {
    SCOPED_TRACE(row.code);
    SetPendingOSError(11013);
    try {
      engine.RaiseError(row.code, FullContext());
      FAIL() << "RaiseError returned";
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), row.code);
      EXPECT_EQ(e.ErrorText(), row.message);
      EXPECT_EQ(std::string(e.what()),
                "ROVIDA Engine Error # " + std::to_string(row.code) + " " + row.message);
      EXPECT_EQ(engine.GetErrorString(row.code), row.message);
    }
  }
}

TEST(ErrorTable, UnknownCodesGiveTheUnknownText) {
  TDataEngine engine;
  for (std::uint16_t code : {1, 8704, 8707, 11311, 65535}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(engine.GetErrorString(code), "An unknown error occurred");
    EXPECT_EQ(engine.TranslateErrorConstant(code), "");
  }
}

}  // namespace
}  // namespace rovida
