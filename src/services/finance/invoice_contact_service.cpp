/*
 * Sets the server path, box name and entity type of invoice contacts, with writes that wait for
 * their request and no reconciling of late ones.
 */
#include "services/finance/invoice_contact_service.h"

InvoiceContactService::InvoiceContactService()
    : WholeBoxEntityService({.path = QStringLiteral("/invoice-contact"),
                            .boxName = QStringLiteral("invoice_contacts"),
                            .scope = BoxScope::Business,
                            .entityType = QStringLiteral("InvoiceContact"),
                            .writeWait = WriteWait::Request,
                            .reconcilesLateWrites = false}) {}
