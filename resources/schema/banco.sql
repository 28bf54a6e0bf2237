-- The shared database of the shop (the folder "dados"): every table, its
-- columns and its indexes. Storage start-up runs what is missing before the
-- upgrade scripts; an existing table is left as it is.

CREATE TABLE IF NOT EXISTS "cupom" (
  "numero" AUTOINC,
  "data" DATE,
  "hora" TIME,
  "codigo" INTEGER,
  "produtos" FLOAT,
  "desconto" FLOAT,
  "encargos" FLOAT,
  "arredondamento" FLOAT,
  "total" FLOAT,
  "movimento" FLOAT,
  "terminal" VARCHAR(25),
  "tem_nfce" BOOLEAN,
  "nfce_numero" INTEGER,
  "turno_numero" INTEGER,
  "NFe_numero" INTEGER,
  "codigo_func" INTEGER,
  "tipo_de_venda" INTEGER,
  "endereco_entrega" INTEGER,
  "venda_estornada" BOOLEAN,
  "vl_frete" FLOAT,
  "vl_despesas" FLOAT,
  PRIMARY KEY ("numero")
);
CREATE INDEX IF NOT EXISTS "codigo" ON "cupom" ("codigo");

CREATE TABLE IF NOT EXISTS "cupom1" (
  "item" AUTOINC,
  "numero" INTEGER,
  "codigo" INTEGER,
  "barra" VARCHAR(20),
  "qtde" FLOAT,
  "custo" FLOAT,
  "valor_bruto_unitario" FLOAT,
  "desconto_percentual" FLOAT,
  "valor_arredondamento_unitario" FLOAT,
  "codigo_func" INTEGER,
  "tipo_de_venda" INTEGER,
  "impressora" INTEGER,
  "vl_encargos" FLOAT,
  "NFe_numero" INTEGER,
  PRIMARY KEY ("numero","item")
);
CREATE INDEX IF NOT EXISTS "numero" ON "cupom1" ("numero");

CREATE TABLE IF NOT EXISTS "cupom2" (
  "numero" INTEGER,
  "forma" VARCHAR(20),
  "dup" VARCHAR(13),
  "venc" DATE,
  "valor" FLOAT,
  "evento" INTEGER,
  "vl_pgto" FLOAT,
  "tpIntegra" INTEGER,
  "CNPJ" VARCHAR(20),
  "indPag" INTEGER,
  "tBand" INTEGER,
  "NSU" VARCHAR(40),
  "rede" VARCHAR(30),
  "Nome_do_Produto" VARCHAR(30),
  "cAut" VARCHAR(20),
  "acrescimo_p" FLOAT,
  "acrescimo_v" FLOAT,
  "liquido" FLOAT,
  "E2E" VARCHAR(40)
);
CREATE INDEX IF NOT EXISTS "numero" ON "cupom2" ("numero");

CREATE TABLE IF NOT EXISTS "cupom3" (
  "numero" INTEGER,
  "item" INTEGER,
  "codigo" INTEGER,
  "descricao" VARCHAR(30),
  "valor" FLOAT
);
CREATE INDEX IF NOT EXISTS "item" ON "cupom3" ("item");

CREATE TABLE IF NOT EXISTS "cupom4" (
  "numero" INTEGER,
  "item_na_venda" INTEGER,
  "codigo" INTEGER,
  "codigo_da_composicao" INTEGER,
  "qtde_vendida" FLOAT
);
CREATE INDEX IF NOT EXISTS "item" ON "cupom4" ("item_na_venda");

CREATE TABLE IF NOT EXISTS "cupom5" (
  "numero" INTEGER,
  "ordem_no_turno" INTEGER,
  "numero_do_turno" INTEGER,
  "data" DATE
);

CREATE TABLE IF NOT EXISTS "cupom6" (
  "numero" INTEGER,
  "obs1_venda" VARCHAR(50),
  "obs2_venda" VARCHAR(50),
  "obs3_venda" VARCHAR(50),
  "obs4_venda" VARCHAR(50)
);

CREATE TABLE IF NOT EXISTS "cupom7" (
  "numero" INTEGER,
  "codigo_status" INTEGER,
  "data_programada" DATE,
  "hora_programada" TIME,
  "data_execucao" DATE,
  "hora_execucao" TIME,
  "em_execucao" BOOLEAN,
  "executado" BOOLEAN
);
CREATE INDEX IF NOT EXISTS "numero" ON "cupom7" ("numero");

CREATE TABLE IF NOT EXISTS "cupom8" (
  "numero" INTEGER,
  "data_para_entregar" DATE,
  "hora_para_entregar" TIME,
  "data_da_entrega" DATE,
  "hora_da_entrega" TIME,
  "entrega_realizada" BOOLEAN,
  "entregador" INTEGER,
  "etapa" INTEGER,
  "ordem" INTEGER
);

CREATE TABLE IF NOT EXISTS "cupom9" (
  "numero" INTEGER,
  "romaneio" INTEGER
);

CREATE TABLE IF NOT EXISTS "cupom10" (
  "numero_ticket" INTEGER,
  "impressora" INTEGER,
  "numero" INTEGER,
  "item" INTEGER
);

CREATE TABLE IF NOT EXISTS "pdv" (
  "numero" AUTOINC,
  "data_abertura" DATE,
  "hora_abertura" TIME,
  "total" FLOAT,
  "data_fechamento" DATE,
  "hora_fechamento" TIME,
  "turno_fechado" BOOLEAN,
  "nome_do_computador" VARCHAR(30),
  "codigo_func" INTEGER,
  "movimento" FLOAT,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "pdv1" (
  "numero" INTEGER,
  "data" DATE,
  "hora" TIME,
  "forma_pagamernto" VARCHAR(20),
  "valor_entrada" FLOAT,
  "valor_saida" FLOAT,
  "movimento" FLOAT,
  "cupom_numero" INTEGER,
  "tipo_lancamento" INTEGER,
  "codigo_operador" INTEGER,
  "codigo_func" INTEGER,
  "Emitido_NFCe" BOOLEAN,
  "Emitido_NFe" BOOLEAN
);

CREATE TABLE IF NOT EXISTS "pdv2" (
  "numero" INTEGER,
  "forma" VARCHAR(20),
  "valor_contado" FLOAT,
  "valor_lancado" FLOAT
);
CREATE INDEX IF NOT EXISTS "nuumero" ON "pdv2" ("numero");

CREATE TABLE IF NOT EXISTS "nfce" (
  "numero" AUTOINC,
  "nfce_numero" INTEGER,
  "nfce_data_emissao" DATE,
  "nfce_hora_emissao" TIME,
  "destinatario_codigo" INTEGER,
  "total_vl_prod" FLOAT,
  "total_vl_desconto" FLOAT,
  "total_vl_arradondamento" FLOAT,
  "total_vl_descontos" FLOAT,
  "total_base_icms" FLOAT,
  "total_vl_icms" FLOAT,
  "total_base_st" FLOAT,
  "total_vl_st" FLOAT,
  "total_vl_seguro" FLOAT,
  "total_vl_despesas" FLOAT,
  "total_base_pis" FLOAT,
  "total_vl_pis" FLOAT,
  "total_base_cofins" FLOAT,
  "total_vl_cofins" FLOAT,
  "nfce_cancelada" BOOLEAN,
  "NFCe_Transmitida" BOOLEAN,
  "NFCE_Emitida_em_Contingencia" BOOLEAN,
  "NFCE_Numero_da_Venda" INTEGER,
  "NFCE_Numero_Inutilizado" BOOLEAN,
  "NFCE_protocolo" VARCHAR(40),
  "NFCE_Chave" VARCHAR(60),
  "NFCe_Nota_Para_Estornar" BOOLEAN,
  "serie" INTEGER,
  "NFCE_Com_Erro" BOOLEAN,
  "arquivo_XML_Antes_de_Enviar" VARCHAR(50),
  "arquivo_XML_Enviado" VARCHAR(50),
  "arquivo_XML_Cancelamento" VARCHAR(60),
  "arquivo_XML_Inutilizacao" VARCHAR(50),
  "numero_romaneio_manifesto" INTEGER,
  PRIMARY KEY ("numero")
);
CREATE INDEX IF NOT EXISTS "nf" ON "nfce" ("nfce_numero");

CREATE TABLE IF NOT EXISTS "nfce1" (
  "numero" INTEGER,
  "cfop" VARCHAR(4),
  "codigo" INTEGER,
  "ref" VARCHAR(20),
  "descricao" VARCHAR(80),
  "un" VARCHAR(2),
  "barra" VARCHAR(20),
  "cst_csosn" VARCHAR(5),
  "cf" INTEGER,
  "ncm" VARCHAR(10),
  "cst_pis" VARCHAR(2),
  "cst_cofins" VARCHAR(2),
  "qtde" FLOAT,
  "valor_bruto_unitario" FLOAT,
  "desconto_percentual" FLOAT,
  "desconto_valor" FLOAT,
  "valor_liquido_unitario" FLOAT,
  "aliquota_icms" FLOAT,
  "aliquota_pis" FLOAT,
  "aliquota_cofins" FLOAT,
  "valor_base_icms" FLOAT,
  "valor_icms" FLOAT,
  "valor_liquido_total" FLOAT
);
CREATE INDEX IF NOT EXISTS "numero" ON "nfce1" ("numero");
CREATE INDEX IF NOT EXISTS "codigo" ON "nfce1" ("codigo");

CREATE TABLE IF NOT EXISTS "nfce2" (
  "numero" INTEGER,
  "forma" VARCHAR(20),
  "dup" VARCHAR(20),
  "venc" DATE,
  "valor" FLOAT,
  "evento" INTEGER
);
CREATE INDEX IF NOT EXISTS "numero" ON "nfce2" ("numero");

CREATE TABLE IF NOT EXISTS "nfce3" (
  "numero" INTEGER
);

CREATE TABLE IF NOT EXISTS "nfce4" (
  "numero" INTEGER,
  "terminal" VARCHAR(20)
);

CREATE TABLE IF NOT EXISTS "nfe" (
  "numero" AUTOINC,
  "codigo_operacao" INTEGER,
  "cNF" INTEGER,
  "natOp" VARCHAR(100),
  "dEmi" DATE,
  "dSaiEnt" DATE,
  "hSaiEnt" TIME,
  "finNFe" INTEGER,
  "tpImp" INTEGER,
  "tpAmb" INTEGER,
  "tpNF" INTEGER,
  "codigo" INTEGER,
  "cnpj" VARCHAR(25),
  "cep" VARCHAR(25),
  "endereco" VARCHAR(60),
  "nro" VARCHAR(10),
  "complemento" VARCHAR(10),
  "bairro" VARCHAR(30),
  "cidade" VARCHAR(30),
  "uf" VARCHAR(2),
  "telefone" VARCHAR(30),
  "ie" VARCHAR(25),
  "nome" VARCHAR(60),
  "email" VARCHAR(60),
  "tipoentrega" INTEGER,
  "cnpj_entrega" VARCHAR(20),
  "enderecoentrega" VARCHAR(80),
  "nro_entrega" VARCHAR(10),
  "complemento_entrega" VARCHAR(15),
  "bairroentrega" VARCHAR(30),
  "cidadeentrega" VARCHAR(30),
  "ufentrega" VARCHAR(2),
  "obs1" VARCHAR(100),
  "obs2" VARCHAR(100),
  "obs3" VARCHAR(100),
  "obs4" VARCHAR(100),
  "obs5" VARCHAR(100),
  "obs6" VARCHAR(100),
  "enviada" BOOLEAN,
  "cancelada" BOOLEAN,
  "freteporcontade" INTEGER,
  "codigotransp" INTEGER,
  "cnpjtransp" VARCHAR(20),
  "nometransp" VARCHAR(60),
  "ietransp" VARCHAR(20),
  "enderecotransp" VARCHAR(40),
  "cidadetransp" VARCHAR(30),
  "uftransp" VARCHAR(2),
  "transp_email" VARCHAR(80),
  "placa" VARCHAR(10),
  "ufplaca" VARCHAR(2),
  "rntc" VARCHAR(20),
  "cupom" INTEGER,
  "tributos_transparencia_fiscal" BOOLEAN,
  "aproveitamento_de_credito_ICMS" BOOLEAN,
  "aliquota_aproveitammento_icms" FLOAT,
  "Total_ICMSTot_vTotTrib" FLOAT,
  "Total_ICMSTot_vBC" FLOAT,
  "Total_ICMSTot_vICMS" FLOAT,
  "Total_ICMSTot_vPIS" FLOAT,
  "Total_ICMSTot_vCOFINS" FLOAT,
  "Total_ICMSTot_vBCST" FLOAT,
  "Total_ICMSTot_vST" FLOAT,
  "Total_ICMSTot_vIPI" FLOAT,
  "Total_ICMSTot_vProd" FLOAT,
  "Total_ICMSTot_vNF" FLOAT,
  "Total_ICMSTot_vFrete" FLOAT,
  "Total_ICMSTot_vOutro" FLOAT,
  "Total_ICMSTot_vDesc" FLOAT,
  "Total_ICMSTot_vFCPUFDest" FLOAT,
  "Total_ICMSTot_vICMSUFDest" FLOAT,
  "Total_ICMSTot_vICMSUFRemet" FLOAT,
  "id" VARCHAR(60),
  "chave" VARCHAR(60),
  "protocolo" VARCHAR(60),
  "Vol_qVol" VARCHAR(20),
  "Vol_esp" VARCHAR(20),
  "Vol_marca" VARCHAR(20),
  "Vol_nVol" VARCHAR(20),
  "Vol_pesoL" VARCHAR(20),
  "Vol_pesoB" VARCHAR(20),
  "inutilizada" BOOLEAN,
  "hEmi" TIME,
  "serie" INTEGER,
  "Arquivo_XML_Antes_de_Enviar" VARCHAR(100),
  "Arquivo_XML_Enviado" VARCHAR(100),
  "Arquivo_XML_Carta_Correcao" VARCHAR(100),
  "Arquivo_XML_Cancelamento" VARCHAR(100),
  "Arquivo_XML_Inutilizacao" VARCHAR(100),
  "motivo_cancelamento" VARCHAR(100),
  "data_cancelamento" DATE,
  "hora_cancelamento" DATE,
  "nNF" INTEGER,
  "obs_estendida" MEMO,
  "NFE_Em_Manifesto" INTEGER,
  "NFe_Consumidor_Final" BOOLEAN,
  "numero_romaneio" INTEGER,
  "NFe_Enviada_ao_FTP" BOOLEAN,
  "enviada_contingencia" BOOLEAN,
  "incluir_frete_na_bcicms" BOOLEAN,
  "incluir_frete_na_bcicmsst" BOOLEAN,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "nfe1" (
  "numero" INTEGER,
  "item" INTEGER,
  "codigo" INTEGER,
  "cfop" VARCHAR(5),
  "ref" VARCHAR(20),
  "barra" VARCHAR(20),
  "descricao" VARCHAR(60),
  "un" VARCHAR(10),
  "informacoes" VARCHAR(180),
  "qtde" FLOAT,
  "valor" FLOAT,
  "desconto" FLOAT,
  "csosn" VARCHAR(3),
  "modalidade" INTEGER,
  "modalidade_ST" INTEGER,
  "ncm" VARCHAR(12),
  "cstipi" VARCHAR(2),
  "cst_pis_cofins" VARCHAR(2),
  "codigo_anp" VARCHAR(20),
  "ibpt_aliq_tributos" FLOAT,
  "origem" INTEGER,
  "VL_Frete_Distribuido" FLOAT,
  "VL_Despesas_Distribuido" FLOAT,
  "ICMS_ALIQ" FLOAT,
  "ICMS_VL" FLOAT,
  "ICMS_VBC" FLOAT,
  "VL_PROD" FLOAT,
  "VL_BC_ICMS_ST" FLOAT,
  "VL_ICMS_ST" FLOAT,
  "VL_RED_BC" FLOAT,
  "VL_IPI" FLOAT,
  "cfop_completa" VARCHAR(5),
  "IPI_Aliquota" FLOAT,
  "PIS_Aliquota" FLOAT,
  "COFINS_Aliquota" FLOAT,
  "pICMSST" FLOAT,
  "pMVAST" FLOAT,
  "pRedBCST" FLOAT,
  "pRedBC" FLOAT,
  "VL_PIS" FLOAT,
  "VL_COFINS" FLOAT,
  "ICMS_Destinatario_aliq" FLOAT,
  "FCP_Aliq" FLOAT,
  "FCP_Vl" FLOAT,
  "PARTILHA_Perc_Origem" FLOAT,
  "PARTILHA_Perc_Destino" FLOAT,
  "TOTAL_Vl_Prod" FLOAT,
  "ICMS_Vl_ICMS_Destinatario" FLOAT,
  "ICMS_Incluir_IPI_na_BC_ICMS" BOOLEAN,
  "IBPT_Vl_Tributos" FLOAT,
  "VL_DESCONTO" FLOAT,
  "vICMSUFDest" FLOAT,
  "vICMSUFRemet" FLOAT,
  "vBCSTRet" FLOAT,
  "vICMSSTRet" FLOAT,
  "pST" FLOAT,
  "xPed" VARCHAR(20),
  "nItemPed" VARCHAR(20),
  "nFCI" VARCHAR(20),
  "cBenef" VARCHAR(20),
  "naocobrar" BOOLEAN,
  "pdif" FLOAT,
  "cstis" VARCHAR(3),
  "cclasstribis" VARCHAR(6),
  "aliqis" FLOAT,
  "aliqisespec" FLOAT,
  "cstcbs" VARCHAR(3),
  "cclasstribcbs" VARCHAR(6),
  "aliqibsuf" FLOAT,
  "aliqdifibsuf" FLOAT,
  "vldevtribibsuf" FLOAT,
  "aliqredibsuf" FLOAT,
  "aliqefetibsuf" FLOAT,
  "aliqibsmun" FLOAT,
  "aliqdifibsmun" FLOAT,
  "vldevtribibsmun" FLOAT,
  "aliqredibsmun" FLOAT,
  "aliefetibsmun" FLOAT,
  "aliqcbs" FLOAT,
  "aliqdifcbs" FLOAT,
  "aliqefetcbs" FLOAT,
  "vldevtribcbs" FLOAT,
  "aliqredcbs" FLOAT,
  "transfcredvibs" FLOAT,
  "transfcredvcbs" FLOAT,
  "aliqefetibsmun" FLOAT
);
CREATE INDEX IF NOT EXISTS "numero" ON "nfe1" ("numero");
CREATE INDEX IF NOT EXISTS "codigo" ON "nfe1" ("codigo");

CREATE TABLE IF NOT EXISTS "nfe2" (
  "numero" INTEGER,
  "dup" VARCHAR(13),
  "dup_banco" VARCHAR(20),
  "venc" DATE,
  "valor" FLOAT,
  "nosso_numero" INTEGER,
  "remessa_numero" INTEGER,
  "conta" INTEGER,
  "nome_banco" VARCHAR(30),
  "forma" VARCHAR(20)
);
CREATE INDEX IF NOT EXISTS "numero" ON "nfe2" ("numero");

CREATE TABLE IF NOT EXISTS "nfe4" (
  "numero" INTEGER,
  "tipo" INTEGER,
  "cUF" INTEGER,
  "AAMM" VARCHAR(10),
  "CNPJCPF" VARCHAR(20),
  "IE" VARCHAR(20),
  "modelo" VARCHAR(10),
  "serie" INTEGER,
  "nNF" INTEGER,
  "ECF_modelo" INTEGER,
  "ECF_nECF" VARCHAR(20),
  "ECF_nCOO" VARCHAR(10),
  "chave_nfe" VARCHAR(100)
);
CREATE INDEX IF NOT EXISTS "numero" ON "nfe4" ("numero");

CREATE TABLE IF NOT EXISTS "nfe6" (
  "numero" INTEGER,
  "terminal" VARCHAR(20)
);

CREATE TABLE IF NOT EXISTS "nfe_cce" (
  "numero" INTEGER,
  "numero_sequencial" AUTOINC,
  "dados_correcao" MEMO,
  "data" DATE,
  "Arquivo_xml" VARCHAR(80),
  PRIMARY KEY ("numero_sequencial")
);
CREATE INDEX IF NOT EXISTS "numero" ON "nfe_cce" ("numero");

CREATE TABLE IF NOT EXISTS "dfe" (
  "numero" AUTOINC,
  "dhResp" TIMESTAMP,
  "ultNSU" VARCHAR(15),
  "maxNSU" VARCHAR(15),
  "NSU" VARCHAR(15),
  "chNFe" VARCHAR(50),
  "CNPJ" VARCHAR(20),
  "xNome" VARCHAR(60),
  "IE" VARCHAR(20),
  "dhEmi" TIMESTAMP,
  "vNF" FLOAT,
  "dhRecbto" TIMESTAMP,
  "nProt" VARCHAR(20),
  "manifestada" BOOLEAN,
  "baixada" BOOLEAN,
  "marcada" BOOLEAN,
  "rejeitada" BOOLEAN,
  "arquivada" BOOLEAN,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "operacao" (
  "codigo" AUTOINC,
  "finalidade_da_emissao" INTEGER,
  "descricao" VARCHAR(60),
  "natureza_da_operacao" VARCHAR(30),
  "efeito_entrada_saida" INTEGER,
  "obs_linha1" VARCHAR(100),
  "obs_linha2" VARCHAR(100),
  "obs_linha3" VARCHAR(100),
  "obs_linha4" VARCHAR(100),
  "obs_linha5" VARCHAR(100),
  "obs_linha6" VARCHAR(100),
  "transporte_frete_por_conta_de" INTEGER,
  "transporte_codigo_transortador" INTEGER,
  "produtos_cfop" VARCHAR(3),
  "produtos_csosn" VARCHAR(3),
  "produtos_cst_ipi" VARCHAR(3),
  "produtos_cst_pis_cofins" VARCHAR(3),
  "aproveitamento_de_credito_ICMS" BOOLEAN,
  "tributos_transparencia_fiscal" BOOLEAN,
  "produtos_cfop_st" VARCHAR(3),
  "produtos_csosn_st" VARCHAR(3),
  "produtos_cfop_ANP" VARCHAR(3),
  "produtos_csosn_ANP" VARCHAR(3),
  "produtos_cfop_interestadual" VARCHAR(3),
  "produtos_csosn_interestadual" VARCHAR(3),
  "produtos_cfop_st_interestadual" VARCHAR(3),
  "produtos_csosn_st_interestadual" VARCHAR(3),
  "produtos_cfop_ANP_interestadual" VARCHAR(3),
  "produtos_csosn_ANP_interestadual" VARCHAR(3),
  "produtospdif" FLOAT,
  "produtospdifinterest" FLOAT,
  "produtosignorarprod6" BOOLEAN,
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "confignf" (
  "operacao" INTEGER,
  "impressao" INTEGER,
  "serie" VARCHAR(100),
  "senha" VARCHAR(255),
  "obs1" VARCHAR(100),
  "obs2" VARCHAR(100),
  "obs3" VARCHAR(100),
  "obs4" VARCHAR(100),
  "smtp_host" CHAR(40),
  "smtp_porta" CHAR(10),
  "smtp_user" CHAR(40),
  "smtp_senha" CHAR(255),
  "smtp_ssl" BOOLEAN,
  "NCM_Padrao" CHAR(12),
  "smtp_tls" BOOLEAN,
  "nfce_token" VARCHAR(255),
  "nfce_id_token" VARCHAR(6),
  "nfce_preview" BOOLEAN,
  "tributos_nacionais" FLOAT,
  "NFCE_Motivo_Cancelamento" VARCHAR(50),
  "NFCE_tipo_impresso" INTEGER,
  "NFCE_modelo_impressora" INTEGER,
  "NFCE_avanco" INTEGER,
  "NFe_Aliquota_Aproveitamento_ICMS" FLOAT,
  "NFCe_CFOP_Com_ST" VARCHAR(5),
  "NFCe_CSOSN_Com_ST" VARCHAR(5),
  "NFCe_CFOP_Sem_ST" VARCHAR(5),
  "NFCe_CSOSN_Sem_ST" VARCHAR(5),
  "NFCe_CFOP_Produtos_Com_ANP" VARCHAR(5),
  "NFCe_CSOSN_Produtos_Com_ANP" VARCHAR(5),
  "NFCE_Emitir_em_Contingencia" BOOLEAN,
  "PIS_COFINS_CST" VARCHAR(3),
  "PIS_Aliquota" FLOAT,
  "COFINS_Aliquota" FLOAT,
  "modalidade" INTEGER,
  "NCM_Validar_Ao_Cadastrar" BOOLEAN,
  "NFCE_Serie" INTEGER,
  "NFE_Serie" INTEGER,
  "Enviar_XML_ao_WS" BOOLEAN,
  "tipo_taxa_servico" INTEGER,
  "codigo_taxa_servico" INTEGER,
  "vl_max_prod" FLOAT,
  "vl_max_venda" FLOAT,
  "Permitir_Troco_Alto" BOOLEAN,
  "codigo_diversos_na_balanca" INTEGER,
  "Desativar_AutoCadastro" BOOLEAN,
  "Codigo_modelo_NFe_romaneio" INTEGER,
  "Codigo_modelo_NFe_romaneio_Retorno" INTEGER,
  "NFe_Nao_Distribuir_DESP_FRETE" BOOLEAN,
  "orcamento_linha1" VARCHAR(60),
  "orcamento_linha2" VARCHAR(60),
  "Limite_Sangria" FLOAT,
  "PAYER_login" VARCHAR(60),
  "PAYER_Senha" VARCHAR(255),
  "permite_prod_Sem_Pag" BOOLEAN,
  "aliqfixasreformatrib2026" BOOLEAN
);

CREATE TABLE IF NOT EXISTS "sistema" (
  "fantasia" VARCHAR(60),
  "razao" VARCHAR(100),
  "cnpj" VARCHAR(20),
  "ie" VARCHAR(20),
  "endereco" VARCHAR(60),
  "bairro" VARCHAR(30),
  "cidade" VARCHAR(30),
  "uf" VARCHAR(2),
  "cep" VARCHAR(9),
  "telefone" VARCHAR(60),
  "email" VARCHAR(60),
  "movimento" INTEGER,
  "nro" CHAR(10),
  "complemento" CHAR(10),
  "numero_nfce" INTEGER,
  "balanca_mascara_leitura" VARCHAR(30),
  "dfe_Ultimo_NSU" VARCHAR(20),
  "ibpt_vigencia" DATE,
  "ibpt_chave" VARCHAR(50),
  "numero_nfe" INTEGER,
  "PEDIR_SENHA" BOOLEAN,
  "PRODUTOS_Alterar_Qtde_Manual" BOOLEAN,
  "autXML_CNPJCPF" VARCHAR(20),
  "codigo" INTEGER,
  "CUPOM_Seq_Numero" INTEGER,
  "TICKET_Seq_Numero" INTEGER,
  "CAIXA_Seq_Numero" INTEGER,
  "CP_Seq_Numero" INTEGER,
  "PRODUTOS_Seq_Codigo_Barras" INTEGER,
  "COMPRA_Seq_Numero" INTEGER,
  "TURNO_Seq_Numero" INTEGER,
  "CLIENTES_Seq_Codigo" INTEGER,
  "LOTE_FICHA_Seq_Numero" INTEGER,
  "PRE_Seq_Numero" INTEGER,
  "contadorpedidos" INTEGER
);

CREATE TABLE IF NOT EXISTS "cf" (
  "cf" VARCHAR(8),
  "ibpt_aliq_est" FLOAT,
  "ibpt_aliq_fed" FLOAT,
  "ibpt_aliq_mun" FLOAT,
  "ibpt_aliq_interna" FLOAT
);

CREATE TABLE IF NOT EXISTS "cf1" (
  "PIS_Aliquota" FLOAT,
  "COFINS_Aliquota" FLOAT,
  "ICMS_Aliquota" FLOAT,
  "ICMS_Reducao_BC" FLOAT,
  "PIS_COFINS_CST" VARCHAR(3),
  "ICMS_CST_CSOSN" VARCHAR(5),
  "cfop" VARCHAR(5),
  "ncm" VARCHAR(8)
);

CREATE TABLE IF NOT EXISTS "cest" (
  "CEST" VARCHAR(8),
  "NCM" VARCHAR(8),
  "CONTEUDO" VARCHAR(200)
);

CREATE TABLE IF NOT EXISTS "cfop" (
  "codigo" VARCHAR(5),
  "descricao" VARCHAR(200)
);

CREATE TABLE IF NOT EXISTS "anp" (
  "codigo" VARCHAR(10),
  "descricao" VARCHAR(60)
);

CREATE TABLE IF NOT EXISTS "composic" (
  "pGLP" FLOAT,
  "pGNn" FLOAT,
  "pGNi" FLOAT
);

CREATE TABLE IF NOT EXISTS "cidades" (
  "id" VARCHAR(7),
  "uf" VARCHAR(2),
  "cidade" VARCHAR(40)
);
CREATE INDEX IF NOT EXISTS "cidade" ON "cidades" ("cidade");

CREATE TABLE IF NOT EXISTS "fechamentos" (
  "numero" AUTOINC,
  "data" DATE,
  "hora" TIME,
  "dti" DATE,
  "dtf" DATE,
  "email_contador" VARCHAR(100),
  "obs" VARCHAR(150),
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "pre" (
  "numero" AUTOINC,
  "id1" VARCHAR(20),
  "id2" VARCHAR(20),
  "id3" VARCHAR(20),
  "data" DATE,
  "hora" TIME,
  "codigo" INTEGER,
  "produtos" FLOAT,
  "servicos" FLOAT,
  "encargos" FLOAT,
  "descontos" FLOAT,
  "liquido" FLOAT,
  "tipo_movimento" INTEGER,
  "status" BOOLEAN,
  "terminal" VARCHAR(25),
  "obs1_venda" VARCHAR(50),
  "obs2_venda" VARCHAR(50),
  "obs3_venda" VARCHAR(50),
  "obs4_venda" VARCHAR(50),
  "movimento" FLOAT,
  "produtos_cancelados" FLOAT,
  "id_pre" VARCHAR(20),
  "data_entrega" DATE,
  "hora_entrega" TIME,
  "atendente" INTEGER,
  "nome_atendente" VARCHAR(40),
  "nome" VARCHAR(60),
  PRIMARY KEY ("numero")
);
CREATE INDEX IF NOT EXISTS "id3" ON "pre" ("id3");

CREATE TABLE IF NOT EXISTS "pre1" (
  "numero" INTEGER,
  "codigo" INTEGER,
  "ref" VARCHAR(20),
  "descricao" VARCHAR(80),
  "un" VARCHAR(2),
  "barra" VARCHAR(20),
  "marca" VARCHAR(30),
  "grupo" VARCHAR(30),
  "qtde" FLOAT,
  "valor_bruto_unitario" FLOAT,
  "desconto_percentual" FLOAT,
  "desconto_valor" FLOAT,
  "valor_liquido_unitario" FLOAT,
  "valor_encargos_unitario" FLOAT,
  "valor_bruto_total" FLOAT,
  "valor_desconto_total" FLOAT,
  "valor_encargos_total" FLOAT,
  "valor_liquido_total" FLOAT,
  "comanda_ordem_lcto" INTEGER,
  "item_no_movimento" INTEGER,
  "item" AUTOINC,
  "pedido_numero" INTEGER,
  "impressora" INTEGER,
  "impresso" BOOLEAN,
  "etapa" INTEGER,
  "tipo_movimento" INTEGER,
  "data_hora_pedido" TIMESTAMP,
  "data_hora_processo" TIMESTAMP,
  "data_hora_entrega" TIMESTAMP,
  "vendedor" INTEGER,
  "Pagamento_efetuado" BOOLEAN,
  "Status_item" INTEGER,
  "Obs" VARCHAR(30),
  "impressao_via" INTEGER,
  PRIMARY KEY ("item")
);
CREATE INDEX IF NOT EXISTS "numero" ON "pre1" ("numero");

CREATE TABLE IF NOT EXISTS "pre2" (
  "numero" INTEGER,
  "data" DATE,
  "hora" TIME,
  "forma_pagamento" VARCHAR(20),
  "valor_entrada" FLOAT,
  "movimento" FLOAT,
  "codigo_operador" INTEGER,
  "codigo_func" INTEGER,
  "estornado" BOOLEAN,
  "evento" INTEGER,
  "tpIntegra" INTEGER,
  "cnpj" VARCHAR(20),
  "indPag" INTEGER,
  "tBand" INTEGER,
  "cAut" VARCHAR(10),
  "NSU" VARCHAR(40),
  "e2e" VARCHAR(40)
);
CREATE INDEX IF NOT EXISTS "numero" ON "pre2" ("numero");

CREATE TABLE IF NOT EXISTS "pre3" (
  "numero" INTEGER,
  "item" INTEGER,
  "codigo" INTEGER,
  "descricao" VARCHAR(30),
  "valor" FLOAT
);
CREATE INDEX IF NOT EXISTS "item" ON "pre3" ("item");

CREATE TABLE IF NOT EXISTS "pre8" (
  "numero" INTEGER,
  "entrega_endereco" VARCHAR(50),
  "entrega_nro" VARCHAR(10),
  "entrega_bairro" VARCHAR(30),
  "entrega_cidade" VARCHAR(30),
  "entrega_uf" VARCHAR(2),
  "entrega_cep" VARCHAR(9),
  "entrega_complemento" VARCHAR(10),
  "entrega_referencia" VARCHAR(60),
  "entrega_taxa_entrega" FLOAT
);
CREATE INDEX IF NOT EXISTS "numero" ON "pre8" ("numero");

CREATE TABLE IF NOT EXISTS "pre10" (
  "numero_ticket" INTEGER,
  "impressora" INTEGER,
  "numero" INTEGER,
  "item" INTEGER
);

CREATE TABLE IF NOT EXISTS "pre11" (
  "numero" INTEGER,
  "item" INTEGER,
  "terminal" VARCHAR(20)
);

CREATE TABLE IF NOT EXISTS "locais" (
  "numero" AUTOINC,
  "local_mesa" INTEGER,
  "descricao" VARCHAR(20),
  "tipo" INTEGER,
  "status" INTEGER,
  "obs" VARCHAR(60),
  "id" VARCHAR(40),
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "cartao_prevenda" (
  "numero" AUTOINC,
  "codbarra" VARCHAR(13),
  "status_impresso" BOOLEAN,
  "aberto" BOOLEAN,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "statuspd" (
  "codigo" AUTOINC,
  "ordem" VARCHAR(2),
  "descricao" VARCHAR(40),
  "comunicar_cliente" BOOLEAN,
  "usar_no_painel" BOOLEAN,
  "tempo_fixo" INTEGER,
  "tempo_proporcional" INTEGER,
  "id" VARCHAR(20),
  "cor_etapa_letra" VARCHAR(20),
  "cor_etapa_fundo" VARCHAR(20),
  "cor_atraso_letra" VARCHAR(20),
  "cor_atraso_fundo" VARCHAR(20),
  "informar_responsavel" BOOLEAN,
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "romaneio" (
  "numero" AUTOINC,
  "data" DATE,
  "hora" TIME,
  "modelo_nfe" INTEGER,
  "total" FLOAT,
  "finalizado" BOOLEAN,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "romaneio1" (
  "numero" INTEGER,
  "codigo" INTEGER,
  "qtde" FLOAT,
  "valor" FLOAT
);
CREATE INDEX IF NOT EXISTS "numero" ON "romaneio1" ("numero");

CREATE TABLE IF NOT EXISTS "romaneio2" (
  "numero" INTEGER,
  "numero_nf" INTEGER,
  "nNf" INTEGER,
  "tipo" INTEGER
);
CREATE INDEX IF NOT EXISTS "numero" ON "romaneio2" ("numero");

CREATE TABLE IF NOT EXISTS "transf" (
  "data" DATE,
  "hora" TIME,
  "codigo" INTEGER,
  "total" FLOAT,
  "numero" INTEGER
);

CREATE TABLE IF NOT EXISTS "transf1" (
  "codigo" INTEGER,
  "barra" VARCHAR(20),
  "numero" INTEGER
);

CREATE TABLE IF NOT EXISTS "produtos" (
  "codigo" AUTOINC,
  "ref" VARCHAR(20),
  "descricao" VARCHAR(60),
  "un" VARCHAR(2),
  "barra" VARCHAR(20),
  "marca" VARCHAR(30),
  "ncm" VARCHAR(12),
  "custo" FLOAT,
  "venda" FLOAT,
  "balanca" BOOLEAN,
  "validade" INTEGER,
  "qtde" FLOAT,
  "CEST" VARCHAR(8),
  "origem" INTEGER,
  "valor_minimo_de_venda" FLOAT,
  "touch_ordem" VARCHAR(6),
  "linha" VARCHAR(20),
  "ativo" BOOLEAN,
  "impressora" INTEGER,
  "Tipo_Produto" INTEGER,
  "data_hora_ultima_alteracao" TIMESTAMP,
  "codigo_balanca" VARCHAR(6),
  "tipo_operacao_produto" INTEGER,
  "apagado" BOOLEAN,
  "custo_add" FLOAT,
  PRIMARY KEY ("codigo")
  TEXT INDEX ("descricao")
);
CREATE INDEX IF NOT EXISTS "barra" ON "produtos" ("barra");
CREATE INDEX IF NOT EXISTS "ref" ON "produtos" ("ref");
CREATE INDEX IF NOT EXISTS "descricao" ON "produtos" ("descricao");
CREATE INDEX IF NOT EXISTS "linha" ON "produtos" ("linha");
CREATE INDEX IF NOT EXISTS "ncm" ON "produtos" ("ncm");
CREATE INDEX IF NOT EXISTS "touch_ordem" ON "produtos" ("touch_ordem");

CREATE TABLE IF NOT EXISTS "prod1" (
  "codigo" INTEGER,
  "codigo_da_composicao" INTEGER,
  "qtde" FLOAT
);
CREATE INDEX IF NOT EXISTS "codigo" ON "prod1" ("codigo");
CREATE INDEX IF NOT EXISTS "composicao" ON "prod1" ("codigo_da_composicao");

CREATE TABLE IF NOT EXISTS "prod2" (
  "codigo" INTEGER,
  "codigo_da_composicao" INTEGER,
  "qtde" FLOAT,
  "preco_venda" FLOAT
);
CREATE INDEX IF NOT EXISTS "codigo" ON "prod2" ("codigo");

CREATE TABLE IF NOT EXISTS "prod3" (
  "codigo_produto" INTEGER,
  "codigo_complemento" INTEGER,
  "acao" INTEGER
);
CREATE INDEX IF NOT EXISTS "codigo_produto" ON "prod3" ("codigo_produto");

CREATE TABLE IF NOT EXISTS "prod4" (
  "codigo" INTEGER,
  "arquivo" VARCHAR(70)
);
CREATE INDEX IF NOT EXISTS "codigo" ON "prod4" ("codigo");

CREATE TABLE IF NOT EXISTS "prod5" (
  "codigo" INTEGER
);

CREATE TABLE IF NOT EXISTS "prod6" (
  "codigo" INTEGER,
  "UN_Trib" VARCHAR(6),
  "Qtde_Trib" FLOAT,
  "vBCSTRet" FLOAT,
  "vICMSSTRet" FLOAT,
  "pST" FLOAT,
  "cst_pis_cofins" VARCHAR(2),
  "icms" FLOAT,
  "pis" FLOAT,
  "cofins" FLOAT,
  "red_bc" FLOAT,
  "cBenef" VARCHAR(8),
  "ANP" VARCHAR(15),
  "anp_tipo" INTEGER,
  "informacao_complementar" VARCHAR(150),
  "cfop" VARCHAR(3),
  "cst_icms" VARCHAR(3),
  "pFCP" FLOAT,
  "pDif" FLOAT
);
CREATE INDEX IF NOT EXISTS "codigo" ON "prod6" ("codigo");

CREATE TABLE IF NOT EXISTS "prod7" (
  "tipo" INTEGER,
  "codigo" INTEGER,
  "dti" TIMESTAMP,
  "dtf" TIMESTAMP,
  "preco" FLOAT,
  "desconto_percentual" FLOAT,
  "qtde_venda" FLOAT,
  "qtde_pagar" FLOAT,
  "numero" AUTOINC,
  PRIMARY KEY ("numero")
);
CREATE INDEX IF NOT EXISTS "codigo" ON "prod7" ("codigo");

CREATE TABLE IF NOT EXISTS "prod9" (
  "codigo" INTEGER,
  "cstis" VARCHAR(3),
  "cclasstribis" VARCHAR(6),
  "aliqis" FLOAT,
  "aliqisespec" FLOAT,
  "cstcbs" VARCHAR(3),
  "cclasstribcbs" VARCHAR(6),
  "aliqibsuf" FLOAT,
  "aliqdifibsuf" FLOAT,
  "vldevtribibsuf" FLOAT,
  "aliqredibsuf" FLOAT,
  "aliqefetibsuf" FLOAT,
  "aliqibsmun" FLOAT,
  "aliqdifibsmun" FLOAT,
  "vldevtribibsmun" FLOAT,
  "aliqredibsmun" FLOAT,
  "aliefetibsmun" FLOAT,
  "aliqcbs" FLOAT,
  "aliqdifcbs" FLOAT,
  "aliqefetcbs" FLOAT,
  "vldevtribcbs" FLOAT,
  "aliqredcbs" FLOAT,
  "aliqefetibsmun" FLOAT
);
CREATE INDEX IF NOT EXISTS "codigo" ON "prod9" ("codigo");

CREATE TABLE IF NOT EXISTS "complementos" (
  "codigo" AUTOINC,
  "descricao" VARCHAR(30),
  "valor" FLOAT,
  "atalho" VARCHAR(3),
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "dep" (
  "numero" AUTOINC,
  "atalho" VARCHAR(1),
  "codigo" INTEGER,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "inventario" (
  "numero" AUTOINC,
  "data" DATE,
  "hora" TIME,
  "codigo" INTEGER,
  "ref" VARCHAR(20),
  "barra" VARCHAR(20),
  "descricao" VARCHAR(80),
  "un" VARCHAR(2),
  "marca" VARCHAR(30),
  "qtde_anterior" FLOAT,
  "qtde_atual" FLOAT,
  "custo" FLOAT,
  "venda" FLOAT,
  "terminal" VARCHAR(30),
  "tipo" INTEGER,
  "lote" VARCHAR(20),
  PRIMARY KEY ("numero")
);
CREATE INDEX IF NOT EXISTS "codigo" ON "inventario" ("codigo");

CREATE TABLE IF NOT EXISTS "perdas" (
  "codigo" INTEGER,
  "grupo" VARCHAR(30),
  "data" DATE,
  "hora" TIME,
  "qtde" FLOAT,
  "descricao" VARCHAR(60),
  "funcion" INTEGER,
  "dt_lcto" DATE,
  "hr_lcto" TIME,
  "turno" INTEGER,
  "id" VARCHAR(20)
);

CREATE TABLE IF NOT EXISTS "manufatura" (
  "numero" AUTOINC,
  "data" DATE,
  "hora" TIME,
  "codigo" INTEGER,
  "qtde" FLOAT,
  "tipo" INTEGER,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "manufatura1" (
  "numero" INTEGER,
  "codigo" INTEGER,
  "qtde" FLOAT
);
CREATE INDEX IF NOT EXISTS "numero" ON "manufatura1" ("numero");

CREATE TABLE IF NOT EXISTS "impressoras" (
  "codigo" AUTOINC,
  "descricao" VARCHAR(20),
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "etiquetas" (
  "codigo" AUTOINC,
  "descricao" VARCHAR(60),
  "script" MEMO,
  "ETQ_Avanco" INTEGER,
  "ETQ_BackFeed" BOOLEAN,
  "ETQ_DPI" INTEGER,
  "ETQ_MargemEsquerda" INTEGER,
  "ETQ_Modelo" INTEGER,
  "ETQ_Origem" INTEGER,
  "ETQ_PaginaDeCodigo" INTEGER,
  "ETQ_Temperatura" INTEGER,
  "ETQ_Unidade" INTEGER,
  "ETQ_Velocidade" INTEGER,
  "ETQ_PY" INTEGER,
  "ETQ_PX" INTEGER,
  "ETQ_Altura" INTEGER,
  "ETQ_Largura" INTEGER,
  "ETQ_Impressao_por_Script" BOOLEAN,
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "etiq1" (
  "numero" INTEGER,
  "operacao" INTEGER,
  "Horizontal" INTEGER,
  "Vertical" INTEGER,
  "Orientacao" INTEGER,
  "MultiplicadorH" INTEGER,
  "MultiplicadorV" INTEGER,
  "SubFonte" INTEGER,
  "ImprimirReverso" BOOLEAN,
  "TipoBarras" INTEGER,
  "LarguraBarraLarga" INTEGER,
  "LarguraBarraFina" INTEGER,
  "AlturaCodBarras" INTEGER,
  "ExibeCodigo" INTEGER,
  "Largura" INTEGER,
  "Altura" INTEGER,
  "EspessuraVertical" INTEGER,
  "EspessuraHorizontal" INTEGER,
  "LarguraModulo" INTEGER,
  "ErrorLevel" INTEGER,
  "Tipo" INTEGER,
  "dado_fonte" INTEGER,
  "dado_campo" INTEGER,
  "dado_tipo" INTEGER,
  "dado_literal" VARCHAR(60),
  "dado_pinicio" INTEGER,
  "dado_pfim" INTEGER,
  "dado_mascara" VARCHAR(60),
  "fonte" VARCHAR(10)
);
CREATE INDEX IF NOT EXISTS "numero" ON "etiq1" ("numero");

CREATE TABLE IF NOT EXISTS "etiq2" (
  "codigo" AUTOINC,
  "dado_fonte" INTEGER,
  "descricao" VARCHAR(20),
  "dado" VARCHAR(60),
  "DataType" INTEGER,
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "modetq" (
  "codigo" AUTOINC,
  "descricao" VARCHAR(20),
  "margem_esquerda" INTEGER,
  "margem_superior" INTEGER,
  "distancia_lateral" INTEGER,
  "distancia_vertical" INTEGER,
  "qtde_colunas" INTEGER,
  "largura" INTEGER,
  "altura" INTEGER,
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "compra" (
  "numero" AUTOINC,
  "emissao" DATE,
  "documento" VARCHAR(10),
  "chave" VARCHAR(60),
  "ICMS_VlNF" FLOAT,
  "status" VARCHAR(1),
  "data" DATE,
  "CODIGO_OPERADOR" INTEGER,
  "CODIGO_FORNECEDOR" INTEGER,
  "MOVIMENTO" FLOAT,
  "CNPJ_DO_DESTINATARIO" VARCHAR(20),
  "NFe_Enviada_ao_WS" BOOLEAN,
  "Arquivo_XML" VARCHAR(100),
  "codigo_func" INTEGER,
  "Compra_expressa" BOOLEAN,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "compra1" (
  "numero" INTEGER,
  "item" AUTOINC,
  "codigo" INTEGER,
  "cfop" VARCHAR(10),
  "qtde" FLOAT,
  "custo" FLOAT,
  "refnfe" VARCHAR(20),
  "descricaonfe" VARCHAR(80),
  "ncmnfe" VARCHAR(8),
  "unnfe" VARCHAR(5),
  "barranfe" VARCHAR(20),
  "data_compra" DATE,
  "data_entrada" DATE,
  "hora_entrada" TIME,
  "calcular_custo_medio" BOOLEAN,
  "compra_baixada" BOOLEAN,
  "CEST" VARCHAR(8),
  "Compra_expressa" BOOLEAN,
  "vBCSTRet" FLOAT,
  "vICMSSTRet" FLOAT,
  "pST" FLOAT,
  "cEAN" VARCHAR(20),
  "uCom" VARCHAR(5),
  "qCom" FLOAT,
  "vUnCom" FLOAT,
  "vFrete" FLOAT,
  "vSeg" FLOAT,
  "vICMSST" FLOAT,
  "vIPI" FLOAT,
  "vOutro" FLOAT,
  "vDesc" FLOAT,
  "vl_venda" FLOAT,
  PRIMARY KEY ("item")
);
CREATE INDEX IF NOT EXISTS "numero" ON "compra1" ("numero");
CREATE INDEX IF NOT EXISTS "codigo" ON "compra1" ("codigo");

CREATE TABLE IF NOT EXISTS "compra2" (
  "numero" INTEGER,
  "dup" VARCHAR(20),
  "venc" DATE,
  "valor" FLOAT,
  "movimento" FLOAT,
  "movimentocaixa" FLOAT
);
CREATE INDEX IF NOT EXISTS "numero" ON "compra2" ("numero");

CREATE TABLE IF NOT EXISTS "cliente" (
  "codigo" AUTOINC,
  "id" VARCHAR(13),
  "nome" VARCHAR(80),
  "endereco" VARCHAR(50),
  "numero" VARCHAR(10),
  "complemento" VARCHAR(10),
  "bairro" VARCHAR(30),
  "cep" VARCHAR(9),
  "cidade" VARCHAR(30),
  "uf" VARCHAR(2),
  "fone" VARCHAR(50),
  "email" VARCHAR(60),
  "email_nfe" VARCHAR(60),
  "cnpj" VARCHAR(20),
  "ie" VARCHAR(20),
  "referencia" VARCHAR(60),
  "fantasia" VARCHAR(60),
  "datacadastro" DATE,
  "limite_de_credito" FLOAT,
  "vl_frete" FLOAT,
  "dia_limite_compra" INTEGER,
  "dia_vencimento_compra" INTEGER,
  "cliente" BOOLEAN,
  "fornecedor" BOOLEAN,
  "dados" VARCHAR(512),
  PRIMARY KEY ("codigo")
);
CREATE INDEX IF NOT EXISTS "nome" ON "cliente" ("nome");
CREATE INDEX IF NOT EXISTS "cnpj" ON "cliente" ("cnpj");
CREATE INDEX IF NOT EXISTS "endereco" ON "cliente" ("endereco");

CREATE TABLE IF NOT EXISTS "cli1" (
  "codigo" INTEGER,
  "indice" AUTOINC,
  "nome" VARCHAR(30),
  "fone" VARCHAR(15),
  "email" VARCHAR(30),
  PRIMARY KEY ("indice")
);
CREATE INDEX IF NOT EXISTS "codigo" ON "cli1" ("codigo");

CREATE TABLE IF NOT EXISTS "cli2" (
  "codigo" INTEGER,
  "indice" AUTOINC,
  "endereco" VARCHAR(60),
  "numero" VARCHAR(10),
  "complemento" VARCHAR(15),
  "bairro" VARCHAR(30),
  "cep" VARCHAR(10),
  "cidade" VARCHAR(30),
  "uf" VARCHAR(2),
  "referencia" VARCHAR(80),
  "taxa" FLOAT,
  "id" VARCHAR(40),
  PRIMARY KEY ("indice")
);
CREATE INDEX IF NOT EXISTS "codigo" ON "cli2" ("codigo");

CREATE TABLE IF NOT EXISTS "ficha" (
  "codigo" INTEGER,
  "data" DATE,
  "qtde" FLOAT,
  "descricao" VARCHAR(60),
  "documento" VARCHAR(13),
  "debito" FLOAT,
  "credito" FLOAT,
  "desconto" FLOAT,
  "movimento" FLOAT,
  "movimentocaixa" FLOAT,
  "baixado" BOOLEAN,
  "idconvenio" VARCHAR(20),
  "produto" INTEGER,
  "ref" VARCHAR(20),
  "funcion" INTEGER,
  "lctomanual" BOOLEAN,
  "devolucao" INTEGER,
  "venda" INTEGER,
  "dt_lcto" DATE,
  "hora" TIME,
  "tipo_lancamento" INTEGER,
  "nro" AUTOINC,
  "lote_nr" INTEGER,
  "vencimento" DATE,
  "dt_quitacao" DATE,
  PRIMARY KEY ("nro")
);
CREATE INDEX IF NOT EXISTS "codigo" ON "ficha" ("codigo");

CREATE TABLE IF NOT EXISTS "ficha1" (
  "nro" INTEGER,
  "nome_terminal" VARCHAR(30)
);

CREATE TABLE IF NOT EXISTS "cp" (
  "codigo" INTEGER,
  "nome" VARCHAR(60),
  "data" DATE,
  "descricao" VARCHAR(40),
  "documento" VARCHAR(13),
  "vencimento" DATE,
  "valor" FLOAT,
  "juro" FLOAT,
  "multa" FLOAT,
  "movimento" FLOAT,
  "movimentocaixa" FLOAT,
  "baixado" BOOLEAN,
  "dtbaixa" DATE,
  "vlpgto" FLOAT,
  "tipo" INTEGER,
  "grupo" VARCHAR(40),
  "numero" AUTOINC,
  "forma" VARCHAR(20),
  "turno_numero" INTEGER,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "despesas" (
  "numero" AUTOINC,
  "data" DATE,
  "hora" TIME,
  "documento" VARCHAR(20),
  "descricao" VARCHAR(60),
  "valor" FLOAT,
  "turno_numero" INTEGER,
  "grupo" VARCHAR(40),
  "movimento" FLOAT,
  "forma_pagamento" VARCHAR(20),
  "codigo_operador" INTEGER,
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "desdobra" (
  "codigo" AUTOINC,
  "descricao" VARCHAR(30),
  "parcelas" INTEGER,
  "periodo" INTEGER,
  "partida" INTEGER,
  "forma" INTEGER,
  "tipo" INTEGER,
  "vencimento_dia" INTEGER,
  "inicio_parcelamento_mes_atual" INTEGER,
  "aplicar_juro" BOOLEAN,
  "com_entrada" BOOLEAN,
  "juro" FLOAT,
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "formas" (
  "codigo" AUTOINC,
  "atalho" VARCHAR(1),
  "descricao" VARCHAR(20),
  "forma_nfce" INTEGER,
  "evento" INTEGER,
  "bandeira_cartao" INTEGER,
  "cliente" INTEGER,
  "ordem_touch" VARCHAR(2),
  "arquivo_imagem" VARCHAR(255),
  "tipo_financiamento" VARCHAR(2),
  "rede" VARCHAR(20),
  "tipo_operacao" VARCHAR(2),
  "TEF_PAYER_paymentMethod" INTEGER,
  "TEF_PAYER_paymentType" INTEGER,
  "TEF_PAYER_paymentMethodSubType" INTEGER,
  "percentual_desconto_forma" FLOAT,
  "TEF_PAYGO_autorizador" VARCHAR(20),
  "TEF_PAYGO_ModFinanciamento" INTEGER,
  "TEF_PAYGO_Tipocartao" INTEGER,
  "TEF_PAYGO_Modalidade" INTEGER,
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "adquirentes" (
  "cnpj" VARCHAR(20),
  "descricao" VARCHAR(60),
  "rede_2" VARCHAR(30)
);

CREATE TABLE IF NOT EXISTS "tef" (
  "numero" AUTOINC,
  "valor" FLOAT,
  "nsu" VARCHAR(40),
  "rede_adquirente" VARCHAR(30),
  "dh" TIMESTAMP,
  "Codigo_de_Autorizacao" VARCHAR(30),
  "Pagamento_Tipo" VARCHAR(30),
  "Pagamento_Cartao" VARCHAR(30),
  "Documento_numero" VARCHAR(20),
  "operacao" INTEGER,
  "cnpj_adquirente" VARCHAR(20),
  PRIMARY KEY ("numero")
);

CREATE TABLE IF NOT EXISTS "pix" (
  "dh" TIMESTAMP,
  "NSU" VARCHAR(40),
  "valor" FLOAT,
  "operacao" INTEGER
);

CREATE TABLE IF NOT EXISTS "usuarios" (
  "codigo" AUTOINC,
  "nome" VARCHAR(40),
  "usuario" VARCHAR(20),
  "senha" VARCHAR(120),
  "cpf" VARCHAR(20),
  "comissao" FLOAT,
  "user_senha" VARCHAR(80),
  "COMANDA_Usar_Dispositivo" BOOLEAN,
  "COMANDA_Nome_Dispositivo" VARCHAR(20),
  PRIMARY KEY ("codigo")
);

CREATE TABLE IF NOT EXISTS "acessos" (
  "codigo" INTEGER,
  "descricao" VARCHAR(40)
);

CREATE TABLE IF NOT EXISTS "acesso" (
  "codigo_usuario" INTEGER,
  "codigo_acesso" INTEGER
);
CREATE INDEX IF NOT EXISTS "codigo_usuario" ON "acesso" ("codigo_usuario");
