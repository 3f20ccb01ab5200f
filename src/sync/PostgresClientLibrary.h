// SPDX-License-Identifier: MIT
#pragma once

#include <libpq-fe.h>

// libpq, opened the first time a sync server is used rather than with the
// program: a computer that names no sync server never loads it, nor the TLS,
// Kerberos and LDAP libraries it brings with it (some twenty shared libraries,
// and their time at every start). Only its header is used at build time.
namespace lorvo::libpq {

// Opens the library once (from any thread; later calls wait for the first)
// and says whether it and every function below could be found. Call none of
// them before it has said yes.
bool open();

// `open` with the library of that name instead: what a test uses to see how
// the program fares without libpq. Only the first call in a process opens.
bool openLibrary(const char* soname);

// What the program tells the user when the library cannot be opened.
inline constexpr const char* missingText =
    "The sync server cannot be used: the PostgreSQL client library (libpq.so.5) is not installed.";

// The functions the record server calls: add a name here to call another.
// clang-format off
#define LORVO_LIBPQ_FUNCTIONS(F) \
    F(PQbackendPID) \
    F(PQclear) \
    F(PQconnectionNeedsPassword) \
    F(PQconnectPoll) \
    F(PQconnectStartParams) \
    F(PQconninfoFree) \
    F(PQconninfoParse) \
    F(PQconsumeInput) \
    F(PQerrorMessage) \
    F(PQescapeIdentifier) \
    F(PQfinish) \
    F(PQflush) \
    F(PQfreemem) \
    F(PQgetisnull) \
    F(PQgetlength) \
    F(PQgetResult) \
    F(PQgetvalue) \
    F(PQhost) \
    F(PQisBusy) \
    F(PQnotifies) \
    F(PQntuples) \
    F(PQresultErrorField) \
    F(PQresultStatus) \
    F(PQsendPrepare) \
    F(PQsendQuery) \
    F(PQsendQueryParams) \
    F(PQsendQueryPrepared) \
    F(PQsetnonblocking) \
    F(PQsetNoticeProcessor) \
    F(PQsocket) \
    F(PQsslInUse) \
    F(PQstatus) \
    F(PQtransactionStatus)
// clang-format on

// Each function as a pointer of its own declared type, found in the library.
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the name the line declares
#define LORVO_LIBPQ_DECLARE(name) extern decltype(&::name) name;
LORVO_LIBPQ_FUNCTIONS(LORVO_LIBPQ_DECLARE)
#undef LORVO_LIBPQ_DECLARE

} // namespace lorvo::libpq

// Code in namespace lorvo calls them by their own names: an unqualified name
// finds the pointer here before the header's function (and a pointer takes no
// argument-dependent look-up), so `PQexec(...)` goes through the opened
// library. A function left out of the list links against libpq itself, which
// the program does not link: the build fails at once.
namespace lorvo {
#define LORVO_LIBPQ_USE(name) using libpq::name;
LORVO_LIBPQ_FUNCTIONS(LORVO_LIBPQ_USE)
#undef LORVO_LIBPQ_USE
} // namespace lorvo
