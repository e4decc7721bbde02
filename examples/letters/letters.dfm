object Letters: TQuickRep
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  DataSet = Customers
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Arial'
  Font.Style = []
  Page.Values = (
    150.000000000000000000
    2970.000000000000000000
    200.000000000000000000
    2100.000000000000000000
    200.000000000000000000
    150.000000000000000000
    0.000000000000000000)
  Page.PaperSize = A4
  ReportTitle = 'Letters to customers'
  Units = MM
  object Customers: TSQLiteQuery
    DatabaseName = 'letters.db'
    SQL.Strings = (
      'select id, name, city, body from letters order by id')
    Left = 600
    Top = 8
  end
  object PageHeader: TQRBand
    Left = 76
    Top = 57
    Width = 642
    Height = 90
    BandType = rbPageHeader
    object Letterhead: TKivQRRichText
      Left = 0
      Top = 0
      Width = 642
      Height = 70
      Lines.Strings = (
        '{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red0\green0\blue128;\red128\green128\blue128;}'
        '\pard\qc{\b\fs36\cf1 Kiv Trading Company}\par'
        '\pard\qc{\fs18\cf2 12 Harbour Street \emdash  Rotterdam \emdash  sales@kiv.example}\par'
        '}')
    end
  end
  object Detail: TQRBand
    Left = 76
    Top = 147
    Width = 642
    Height = 60
    BandType = rbDetail
    ForceNewPage = True
    object Address: TKivQRDBText
      Left = 0
      Top = 0
      Width = 300
      Height = 17
      DataSet = Customers
      DataField = 'name'
    end
    object City: TKivQRDBText
      Left = 0
      Top = 18
      Width = 300
      Height = 17
      DataSet = Customers
      DataField = 'city'
    end
    object Body: TKivQRDBRichText
      Left = 0
      Top = 50
      Width = 642
      Height = 17
      AutoStretch = True
      DataSet = Customers
      DataField = 'body'
    end
  end
end
