// A real OpenID provider on 127.0.0.1 for the end-to-end sign-in test and the
// demo world, laid out like the identity server the application talks to: the
// issuer is /realms/<realm> and the authorisation, token and logout endpoints
// sit below /protocol/openid-connect/. One public client (PKCE with S256
// required, redirect velkora://callback) and its users with the application's
// extra claims: one test user, or the accounts of a file. The login page is a
// plain HTML form a test can submit; the client is never asked for consent.
//
//   node provider.js --client-id velkora-desktop [--realm velkora] [--port 0]
//                    [--username ayse.kaya] [--password ...] [--claims '{"baseUrl": "..."}']
//                    [--accounts accounts.json [--show-accounts]]
//                    [--access-ttl 300] [--refresh-ttl 3600]
//
// --accounts replaces the test user by a list of {"role", "password",
// "claims": {"sub", "preferred_username", ...}}; --show-accounts lists their
// names and passwords on the sign-in page (demo accounts only).
//
// Prints "PORT <n>" on standard output once it listens; stops on SIGTERM/SIGINT.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import { parseArgs } from 'node:util';

import Provider from 'oidc-provider';

const { values: options } = parseArgs({
  options: {
    'client-id': { type: 'string' },
    realm: { type: 'string', default: 'velkora' },
    port: { type: 'string', default: '0' },
    username: { type: 'string', default: 'ayse.kaya' },
    password: { type: 'string', default: 'gizli-parola-1' },
    claims: { type: 'string', default: '{}' },
    accounts: { type: 'string' },
    'show-accounts': { type: 'boolean', default: false },
    'access-ttl': { type: 'string', default: '300' },
    'refresh-ttl': { type: 'string', default: '3600' },
  },
});
if (!options['client-id']) {
  console.error('usage: node provider.js --client-id ID [--realm NAME] [--port N] ...');
  process.exit(2);
}

const clientId = options['client-id'];
const realmPath = `/realms/${encodeURIComponent(options.realm)}`;
const redirectUri = 'velkora://callback';
const apiResource = 'urn:velkora:api';
const accessTtl = Number(options['access-ttl']);
const refreshTtl = Number(options['refresh-ttl']);

// The users: the identity token's user claims and the access token's roles
// and groups of each. The test user's --claims replace any of its own.
const testUser = {
  password: options.password,
  claims: {
    sub: 'f3b1c2d4-5e6f-4a7b-8c9d-0e1f2a3b4c5d',
    preferred_username: options.username,
    name: 'Ayşe',
    lastName: 'Kaya',
    email: 'ayse.kaya@example.com',
    picture: 'https://example.com/avatars/ayse.png',
    roles: ['admin', 'offline_access'],
    groups: ['/BUSINESS_b-1/PdksManager/manager'],
    ...JSON.parse(options.claims),
  },
};
const accounts = options.accounts
  ? JSON.parse(fs.readFileSync(options.accounts, 'utf8'))
  : [testUser];
for (const account of accounts) {
  if (typeof account.password !== 'string' || typeof account.claims?.sub !== 'string'
      || typeof account.claims?.preferred_username !== 'string') {
    console.error('every account needs a password, claims.sub and claims.preferred_username');
    process.exit(2);
  }
}
const accountOf = (sub) => accounts.find((account) => account.claims.sub === sub);
const tokenClaims = new Set(['roles', 'groups']);
const profileClaims = ['preferred_username', 'name', 'lastName', 'picture', 'baseUrl'];

const escapeHtml = (text) => String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

const style = `body{font-family:system-ui,sans-serif;background:#f3f4f8;color:#1d2130;margin:0}
main{max-width:520px;margin:48px auto;background:#fff;border-radius:12px;padding:28px 32px;
box-shadow:0 6px 24px rgba(20,30,60,.12)}h1{margin-top:0;font-size:22px}
label{display:block;margin:12px 0 4px;font-weight:600}input{width:100%;box-sizing:border-box;
padding:9px 10px;border:1px solid #c7cbd8;border-radius:8px;font-size:15px}
button{margin-top:18px;width:100%;padding:11px;border:0;border-radius:8px;background:#3154d4;
color:#fff;font-size:15px;font-weight:600;cursor:pointer}.error{color:#b3261e;font-weight:600}
table{border-collapse:collapse;width:100%;margin-top:24px;font-size:14px}
th,td{text-align:left;padding:6px 8px;border-bottom:1px solid #e3e5ee}code{font-size:14px}
.note{color:#5b6275;font-size:13px}`;

function page(title, action, fields, button, after = '') {
  return `<!DOCTYPE html><html lang="tr"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>
<style>${style}</style></head>
<body><main><h1>${escapeHtml(title)}</h1>
<form method="post" action="${escapeHtml(action)}">
${fields}
<button type="submit">${escapeHtml(button)}</button>
</form>${after}</main></body></html>`;
}

// The demo accounts, so a person trying the program can sign in.
function accountTable() {
  if (!options['show-accounts']) return '';
  const rows = accounts.map((account) => `<tr><td>${escapeHtml(account.role ?? '')}</td>
<td><code>${escapeHtml(account.claims.preferred_username)}</code></td>
<td><code>${escapeHtml(account.password)}</code></td></tr>`).join('\n');
  return `<table><tr><th>Demo hesabı</th><th>Kullanıcı adı</th><th>Parola</th></tr>
${rows}</table><p class="note">Bu hesaplar yalnızca yerel demo içindir.</p>`;
}

function loginPage(uid, error = '') {
  const fields = `${error ? `<p class="error">${escapeHtml(error)}</p>` : ''}
<label>Kullanıcı adı <input type="text" name="username" autocomplete="username"></label>
<label>Parola <input type="password" name="password" autocomplete="current-password"></label>`;
  return page('Velkora\'ya giriş', `/interaction/${uid}/login`, fields, 'Giriş yap', accountTable());
}

async function readForm(req) {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  return new URLSearchParams(Buffer.concat(chunks).toString('utf8'));
}

function send(res, status, body, type = 'text/html; charset=utf-8') {
  res.statusCode = status;
  res.setHeader('Content-Type', type);
  res.setHeader('Cache-Control', 'no-store');
  res.end(body);
}

const { privateKey } = crypto.generateKeyPairSync('rsa', { modulusLength: 2048 });
const signingKey = { ...privateKey.export({ format: 'jwk' }), kid: 'test-key', use: 'sig', alg: 'RS256' };

function configuration() {
  return {
    clients: [{
      client_id: clientId,
      token_endpoint_auth_method: 'none',
      redirect_uris: [redirectUri],
      grant_types: ['authorization_code', 'refresh_token'],
      response_types: ['code'],
    }],
    jwks: { keys: [signingKey] },
    cookies: { keys: [crypto.randomBytes(32).toString('hex')] },
    pkce: { methods: ['S256'], required: () => true },
    scopes: ['openid', 'profile', 'email', 'offline_access'],
    claims: { openid: ['sub'], profile: profileClaims, email: ['email'] },
    routes: {
      authorization: '/protocol/openid-connect/auth',
      token: '/protocol/openid-connect/token',
      end_session: '/protocol/openid-connect/end-session',
      jwks: '/protocol/openid-connect/certs',
    },
    features: {
      devInteractions: { enabled: false },
      // Without the user-info endpoint the identity token carries the scope claims.
      userinfo: { enabled: false },
      // Access tokens are JWTs for the application server, carrying roles and groups.
      resourceIndicators: {
        enabled: true,
        defaultResource: () => apiResource,
        useGrantedResource: () => true,
        getResourceServerInfo: () => ({
          scope: 'api',
          audience: clientId,
          accessTokenTTL: accessTtl,
          accessTokenFormat: 'jwt',
          jwt: { sign: { alg: 'RS256' } },
        }),
      },
    },
    extraTokenClaims: (ctx, token) => Object.fromEntries(
      Object.entries(accountOf(token.accountId)?.claims ?? {})
        .filter(([key]) => tokenClaims.has(key)),
    ),
    issueRefreshToken: (ctx, client) => client.grantTypeAllowed('refresh_token'),
    ttl: {
      AccessToken: accessTtl,
      IdToken: accessTtl,
      RefreshToken: refreshTtl,
      Session: refreshTtl,
      Grant: refreshTtl,
      Interaction: 600,
    },
    interactions: { url: (ctx, interaction) => `/interaction/${interaction.uid}` },
    findAccount: (ctx, sub) => {
      const account = accountOf(sub);
      return account && {
        accountId: sub,
        claims: () => Object.fromEntries(
          Object.entries(account.claims).filter(([key]) => !tokenClaims.has(key)),
        ),
      };
    },
  };
}

// The logout endpoint ends the session of a refresh token: POST client_id and
// refresh_token as a form; 204 when it was known, 400 otherwise.
async function logout(provider, req, res) {
  const form = await readForm(req);
  if (form.get('client_id') !== clientId) {
    send(res, 401, JSON.stringify({ error: 'invalid_client' }), 'application/json');
    return;
  }
  const token = await provider.RefreshToken.find(form.get('refresh_token') ?? '');
  if (!token || token.clientId !== clientId) {
    send(res, 400, JSON.stringify({ error: 'invalid_grant' }), 'application/json');
    return;
  }
  await token.destroy();
  const grant = await provider.Grant.find(token.grantId);
  if (grant) await grant.destroy();
  res.statusCode = 204;
  res.end();
}

// The grant of everything the client asked for. The program is the identity
// server's own first-party client, so nobody is asked for consent: signing in
// grants it, and a session that only lacks the grant gets it at once.
async function grantRequested(provider, accountId, params) {
  const grant = new provider.Grant({ accountId, clientId: params.client_id });
  grant.addOIDCScope(params.scope);
  grant.addResourceScope(apiResource, 'api');
  return grant.save();
}

async function interaction(provider, req, res, uid, step) {
  const details = await provider.interactionDetails(req, res);
  if (details.uid !== uid) {
    send(res, 400, 'unknown interaction', 'text/plain');
    return;
  }
  const { prompt, params, session } = details;
  if (prompt.name === 'consent' && session?.accountId) {
    const grantId = await grantRequested(provider, session.accountId, params);
    await provider.interactionFinished(req, res, { consent: { grantId } },
      { mergeWithLastSubmission: true });
    return;
  }
  if (req.method === 'GET' && prompt.name === 'login') {
    send(res, 200, loginPage(uid));
    return;
  }
  const form = req.method === 'POST' ? await readForm(req) : new URLSearchParams();
  if (step === 'login' && prompt.name === 'login' && req.method === 'POST') {
    const account = accounts.find((candidate) => candidate.claims.preferred_username === form.get('username'));
    if (!account || form.get('password') !== account.password) {
      send(res, 200, loginPage(uid, 'Kullanıcı adı veya parola yanlış.'));
      return;
    }
    const accountId = account.claims.sub;
    const grantId = await grantRequested(provider, accountId, params);
    await provider.interactionFinished(req, res,
      { login: { accountId }, consent: { grantId } }, { mergeWithLastSubmission: false });
    return;
  }
  send(res, 400, 'unexpected form', 'text/plain');
}

const server = http.createServer();
server.listen(Number(options.port), '127.0.0.1', () => {
  const { port } = server.address();
  const provider = new Provider(`http://127.0.0.1:${port}${realmPath}`, configuration());
  // The application's private-use scheme has no dot, which the provider's
  // native-app rule refuses; the identity server it stands in for accepts it.
  // Other redirect URIs are still checked; requests must match exactly.
  const { redirectUris: checkRedirectUris } = provider.Client.Schema.prototype;
  provider.Client.Schema.prototype.redirectUris = function redirectUris(uris = this.redirect_uris, label) {
    return checkRedirectUris.call(this, uris.filter((uri) => uri !== redirectUri), label);
  };
  const callback = provider.callback();
  const logoutPath = `${realmPath}/protocol/openid-connect/logout`;

  server.on('request', (req, res) => {
    const path = req.url.split('?')[0];
    const interactionRoute = path.match(/^\/interaction\/([\w-]+)(?:\/(login))?$/);
    const handled = (async () => {
      if (req.method === 'POST' && path === logoutPath) {
        await logout(provider, req, res);
      } else if (interactionRoute) {
        await interaction(provider, req, res, interactionRoute[1], interactionRoute[2]);
      } else if (path === realmPath || path.startsWith(`${realmPath}/`)) {
        // Mounted below the realm: the provider sees its own routes and finds
        // the mount point in originalUrl.
        req.originalUrl = req.url;
        req.url = req.url.slice(realmPath.length) || '/';
        callback(req, res);
      } else {
        send(res, 404, 'not found', 'text/plain');
      }
    })();
    handled.catch((error) => {
      console.error(error);
      if (!res.headersSent) send(res, 500, String(error.message), 'text/plain');
    });
  });

  process.stdout.write(`PORT ${port}\n`);
});

for (const signal of ['SIGTERM', 'SIGINT']) {
  process.on(signal, () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  });
}
