/*
 * Gives each export test its own temporary claims database, plus the helpers that judge what was
 * exported. SetUp registers the tables, builds the database and sets the claims alias before it
 * opens a claim; TearDown drops that shared state again. The XML helpers hand back parsed
 * documents, the text of one node or libxml2's schema complaints as plain strings.
 */
#include "ExportFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <files/Paths.h>

#include <TestApplication.h>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>

#include <fstream>
#include <sstream>

namespace exporttest {

XmlDocument parseXml(const std::string &bytes)
{
    // Bytes that are not well formed give a null document, so callers check it before use.
    // XML_PARSE_NONET keeps the parser from fetching anything over the network.
    return XmlDocument(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET));
}

std::optional<std::string> xpathText(xmlDoc *doc, const std::string &path)
{
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
        xmlXPathNewContext(doc), xmlXPathFreeContext);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path.c_str()), context.get()), xmlXPathFreeObject);
    // An expression that yields no node set counts as not found. An element that exists but is
    // empty comes back as "", not as nullopt.
    if (!found || !found->nodesetval || found->nodesetval->nodeNr == 0)
        return std::nullopt;
    xmlChar *content = xmlNodeGetContent(found->nodesetval->nodeTab[0]);
    std::string text = content ? reinterpret_cast<const char *>(content) : "";
    xmlFree(content);
    return text;
}

namespace {

// Forms are widgets: the binary needs one application object.
const testing::Environment *const application =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

void collectError(void *context, xmlErrorPtr error)
{
    *static_cast<std::string *>(context) += error->message;
}

} // namespace

std::string schemaErrors(xmlDoc *doc)
{
    std::string errors;
    const std::string schemaFile = (fs::path(EXPORT_SCHEMA_DIR) / "flood-report.xsd").string();
    // Parser, schema and validator are declared in the order they depend on each other, so they
    // are freed in reverse: the validator goes before the schema it points to.
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewParserCtxt(schemaFile.c_str()), xmlSchemaFreeParserCtxt);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(parser.get()), xmlSchemaFree);
    if (!schema)
        return "the schema does not parse";
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
        xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(validator.get(), collectError, &errors);
    // Validation can also fail without a message; "invalid" then keeps the result from being
    // empty, which would mean valid.
    if (xmlSchemaValidateDoc(validator.get(), doc) != 0 && errors.empty())
        errors = "invalid";
    return errors;
}

void ExportFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    core::RegisterClaimTables();
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    claimdb::buildFromFile(fs::path(EXPORT_FIXTURE_DIR) / "flood-claims.json", folder(), options);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    openClaim(1);
    m_messages.emplace();
}

void ExportFixture::TearDown()
{
    m_messages.reset();
    // The dataset must go before m_folder, a member that deletes the database folder only after
    // TearDown.
    core::ClaimTable.reset();
    core::clearAliases();
}

void ExportFixture::openClaim(int claimId)
{
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(folder());
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    // A failed assertion returns from openClaim only; the calling test runs on, marked as failed.
    ASSERT_TRUE(core::ClaimTable->findKey({claimId}));
}

std::string fileBytes(const fs::path &file)
{
    // A file that cannot be opened reads as "", so a test that looks for absent text must first
    // check that there is some.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ExportFixture::writeFile(const fs::path &file, const std::string &bytes)
{
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // next line runs.
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace exporttest
