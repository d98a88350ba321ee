// The "database" setting's server address, and what the program does with a
// server database that is empty, partly made or missing columns.

#include "PgCluster.h"
#include "shared/data/DataAccess.h"
#include "shared/data/Database.h"
#include "shared/data/DbError.h"
#include "shared/data/ServerAddress.h"

#include <QSqlQuery>
#include <QtTest>

class TestServerDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void newDatabaseIsSetUp();
    void foreignDatabaseIsRefused_data();
    void foreignDatabaseIsRefused();

private:
    static QString serverOrSkip();
};

void TestServerDatabase::parse_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("dbname");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("refused");

    QTest::newRow("full") << "postgresql://clerk@books.lan:5433/tovik?sslmode=require&connect_timeout=5"
                          << "books.lan" << 5433 << "clerk" << "tovik"
                          << QStringList{"sslmode=require", "connect_timeout=5"} << false;
    QTest::newRow("defaults") << "postgres:///tovik" << "" << -1 << "" << "tovik" << QStringList() << false;
    QTest::newRow("socket folder") << "postgresql://clerk@%2Fvar%2Frun%2Fpostgresql/tovik"
                                   << "/var/run/postgresql" << -1 << "clerk" << "tovik" << QStringList() << false;
    QTest::newRow("socket in query") << "postgresql:///tovik?host=/tmp/pg&port=6000&user=a%20b"
                                     << "/tmp/pg" << 6000 << "a b" << "tovik" << QStringList() << false;
    QTest::newRow("IPv6") << "postgresql://[::1]:5432/t" << "::1" << 5432 << "" << "t" << QStringList() << false;
    QTest::newRow("quoted option") << "postgresql:///t?application_name=front%20desk"
                                   << "" << -1 << "" << "t" << QStringList{"application_name='front desk'"} << false;
    QTest::newRow("password in user part") << "postgresql://clerk:secret@host/t" << "" << -1 << "" << "" << QStringList()
                                           << true;
    QTest::newRow("password option") << "postgresql://host/t?password=x" << "" << -1 << "" << "" << QStringList() << true;
    QTest::newRow("bad port") << "postgresql://host:99999/t" << "" << -1 << "" << "" << QStringList() << true;
    QTest::newRow("two hosts") << "postgresql://a,b/t" << "" << -1 << "" << "" << QStringList() << true;
}

void TestServerDatabase::parse()
{
    QFETCH(QString, uri);
    QString error;
    const ServerAddress address = ServerAddress::parse(uri, &error);
    QFETCH(bool, refused);
    QCOMPARE(!error.isEmpty(), refused);
    if (refused) {
        QVERIFY(error.startsWith(QStringLiteral("数据库地址有误")));
        return;
    }
    QTEST(address.host, "host");
    QTEST(address.port, "port");
    QTEST(address.user, "user");
    QTEST(address.databaseName, "dbname");
    QTEST(address.options, "options");
    // What pg_dump is given names the same place.
    const ServerAddress again = ServerAddress::parse(address.toUri(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(again.host, address.host);
    QCOMPARE(again.port, address.port);
    QCOMPARE(again.user, address.user);
    QCOMPARE(again.options, address.options);
}

QString TestServerDatabase::serverOrSkip()
{
    return PgCluster::instance().skipReason().isEmpty() ? PgCluster::instance().createDatabase() : QString();
}

void TestServerDatabase::newDatabaseIsSetUp()
{
    const QString uri = serverOrSkip();
    if (uri.isEmpty())
        QSKIP(qPrintable(PgCluster::instance().skipReason()));
    ConnectDatabaseAt(uri);
    QVERIFY(IsServerDatabase(DbConnection()));
    QCOMPARE(LookupValue(QStringLiteral("count(*)"), QStringLiteral("tblinfo")).toInt(), 1);
    QVERIFY(LookupValue(QStringLiteral("count(*)"), QStringLiteral("tblspell")).toInt() > 20000);
    // Keys and indexes came with it: billsub.pid is what a bill's totals need.
    QVERIFY(RowExists(QStringLiteral("pg_indexes"),
                      {QStringLiteral("schemaname=current_schema() and indexname=?"), {QStringLiteral("billsub_pid")}}));
    // Opening it again finds it complete and changes nothing.
    ConnectDatabaseAt(uri);
    QCOMPARE(LookupValue(QStringLiteral("count(*)"), QStringLiteral("tblinfo")).toInt(), 1);
    CloseDatabase();
}

void TestServerDatabase::foreignDatabaseIsRefused_data()
{
    QTest::addColumn<QString>("setup"); // run on an empty database first
    QTest::addColumn<QString>("message");
    QTest::newRow("some tables") << "create table bill (id integer, date date); create table client (id integer)"
                                 << "数据库缺少表";
    QTest::newRow("a column missing")
        << "create table bill (id int, date date, client text, link text, man1 text, man2 text, man3 text,"
           " man4 text, comment text, price numeric, pi numeric);"
           " create table billsub (id int, pid int, artno text, product text, color text, col1 numeric,"
           " col2 numeric, col3 numeric, col4 numeric, col5 numeric, col6 numeric, col7 numeric, col8 numeric,"
           " col9 numeric, col10 numeric, quantity numeric, price numeric, pi numeric);"
           " create table client (id int, client text, link text, query text);"
           " create table artno (id int, artno text, product text, color text, price numeric, query text);"
           " create table serv (id int, field text, value text); create table tblinfo (password text);"
           " create table tblspell (word text, spell text)"
        << "数据库缺少列：bill.quantity";
}

namespace {

// Every table.column of the database, read on a plain connection of its own.
QString columnsOn(const QString &uri)
{
    QString text;
    {
        QString error;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("look"));
        ServerAddress::parse(uri, &error).applyTo(db);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select string_agg(table_name || '.' || column_name, ','"
                                      " order by table_name, column_name) from information_schema.columns"
                                      " where table_schema=current_schema()"))
                && q.next())
                text = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return text;
}

} // namespace

void TestServerDatabase::foreignDatabaseIsRefused()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    const QString uri = serverOrSkip();
    if (uri.isEmpty())
        QSKIP(qPrintable(PgCluster::instance().skipReason()));
    {
        QString error;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("setup"));
        ServerAddress::parse(uri, &error).applyTo(db);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(setup));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    const QString before = columnsOn(uri);
    QVERIFY(!before.isEmpty());

    QString refusal;
    try {
        ConnectDatabaseAt(uri);
    } catch (const DbError &e) {
        refusal = e.text();
    }
    QVERIFY2(refusal.contains(message), qPrintable(refusal));
    QVERIFY(!DbConnection().isValid());
    // Looked at, never altered.
    QCOMPARE(columnsOn(uri), before);
}

QTEST_MAIN(TestServerDatabase)
#include "tst_serverdatabase.moc"
