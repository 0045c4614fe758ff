export async function chromiumOnly() {}
